// The pictures the editor holds besides the one it renders: the watermark and
// its mask (the built-in samples until files are loaded) and the pattern frame.
#pragma once

#include "editor/render.h"

#include <QString>

namespace lumtrex {

// The built-in sample watermark and mask, no frame.
EditorPictures sample_pictures();

// The pictures a settings file asks for: the watermark from "logo_file" (its
// alpha channel becoming the mask), the mask from "mask_file", each kept at
// the sample when its name is empty; the frame "frame_name" from
// `frame_folder` when the frame is switched on. False with a message (the
// frame's own messages for a missing or invalid frame) when a named file
// cannot be used; `pictures` may then be partly filled.
bool load_editor_pictures(const EditorSettings& s, const QString& frame_folder, EditorPictures& pictures,
                          QString* error);

}  // namespace lumtrex
