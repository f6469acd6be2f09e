// What becomes of a file that a save replaces.
//
// A save writes the new file completely under a temporary name beside the
// target first. When a file of the target's name is there and the save was
// given a KeepOriginal step, that step runs then, just before the new file
// takes the name: it keeps the old file where the user can get it back from
// (the desktop's Trash, platform/trash.h) without copying it, or refuses, and
// a refused save is abandoned with the target as it was. The picture core only
// calls the step; which step, if any, is the caller's choice.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumtrex {

struct KeptOriginal {
    bool ok = false;
    QString why;  // refused: the reason, for the user
    // Takes the keeping back, for when the new file could not take the name after all.
    std::function<void()> undo;
};

// Called with the bytes of the absolute path of the regular file about to be
// replaced (a symbolic link already followed to its file). It may be called from
// any thread, for several files at once.
using KeepOriginal = std::function<KeptOriginal(const QByteArray& target)>;

}  // namespace lumtrex
