// The main window's picture: loading a file for the preview and decoding the
// whole picture when a command needs it.
#pragma once

#include "app/state/app_state.h"

#include <QString>

#include <optional>

namespace lumtrex {

// Loads `path` into the state for a preview box of box_w x box_h pixels. A JPEG
// the box shows reduced is decoded at the smallest DCT scale whose picture still
// covers the place it is stretched into (preview_bmp, with view_bmp pending);
// its size and depth come from its header. Every other file is read by
// load_preview into view_bmp. A picture with a colour profile is converted to
// sRGB (to_srgb), as the screen shows it. The depth of the picture, or nothing
// (the state unchanged) when the file cannot be read.
std::optional<PixelFormat> load_view(AppState& st, const QString& path, int box_w, int box_h);

// Makes view_bmp the whole picture, decoding the pending file; false when there
// is no picture or the file can no longer be decoded.
bool full_view(AppState& st);

// Shows `picture` as the whole picture (what the editor hands back).
void set_view(AppState& st, Bitmap picture);

}  // namespace lumtrex
