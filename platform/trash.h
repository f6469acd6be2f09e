// The desktop's Trash in the shared freedesktop.org layout (files/ and info/
// with one .trashinfo per entry), so that any file manager lists what the
// program put there and puts it back where it was.
//
// - A file on the file system of the home trash ($XDG_DATA_HOME/Trash, else
//   ~/.local/share/Trash) goes there.
// - A file on another file system goes to the trash at that file system's top
//   folder (its mount point): $topdir/.Trash/$uid when $topdir/.Trash is a real
//   folder (no symbolic link) with the sticky bit, else $topdir/.Trash-$uid.
// - Each entry is the file under files/ and its description under
//   info/NAME.trashinfo: the original path, percent-encoded byte by byte
//   (absolute in the home trash, from $topdir in a top-folder trash), and the
//   local deletion time. The description is made first, with O_EXCL, so two
//   programs never take the same name.
//
// Nothing is ever copied: a file enters the trash by a hard link or a rename
// within its own file system, which cannot half succeed. A file whose file
// system has no trash and where none can be made is refused, and stays.
//
// Names travel as their bytes (imaging/files/native_path.h): a name that is no
// valid UTF-8 is kept exactly in files/ and in Path=.
//
// Threading: every function may run on any thread, for several files at once.
#pragma once

#include "imaging/files/keep_original.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace lumtrex {

// One file in the trash.
struct TrashEntry {
    QByteArray file;  // files/NAME
    QByteArray info;  // info/NAME.trashinfo
};

enum class TrashHow {
    Move,  // the file leaves its folder
    Link,  // the file also stays under its own name, for a save about to rename a new file over it
};

// Puts the file at `path` (bytes of a path) into its trash. On failure returns
// false, with `*why` the reason for the user, and leaves nothing behind.
bool trash_file(const QByteArray& path, TrashHow how, TrashEntry* entry = nullptr, QString* why = nullptr);

// Takes an entry back out of the trash: after Move the file returns to
// `original` (unless a file has taken that name meanwhile), after Link the
// entry is only removed.
void trash_take_back(const TrashEntry& entry, const QByteArray& original, TrashHow how);

// The keep step of a save (keep_original.h): the file about to be replaced is
// linked into the trash, or moved there where its file system has no hard links.
KeptOriginal keep_in_trash(const QByteArray& target);

// The text of a .trashinfo file: `path_in_trash` is the Path= value before
// encoding (absolute, or relative to the top folder).
QByteArray trash_info_text(const QByteArray& path_in_trash, const QDateTime& deleted);

}  // namespace lumtrex
