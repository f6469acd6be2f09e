// What the converter window needs from the main window, as plain functions so
// that the window does not depend on the main window's class.
#pragma once

#include "imaging/files/keep_original.h"
#include "imaging/pixels/quantize.h"

#include <QStringList>

#include <functional>

namespace lumtrex {

struct ConvertHost {
    // Full paths of the main list's selected entries, in list order.
    std::function<QStringList()> selected_paths;
    // Of the entries that were selected, only these stay selected.
    std::function<void(const QStringList& paths)> keep_selected;
    // The main list's "刷新".
    std::function<void()> refresh;
    // The settings dialog's GIF palette option, read when a run starts.
    std::function<GifPalette()> gif_palette;
    // What an overwrite does with the file it replaces (the settings dialog's
    // Trash switch), read when a run starts.
    std::function<KeepOriginal()> keep_original;
};

}  // namespace lumtrex
