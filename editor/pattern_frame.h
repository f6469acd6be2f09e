// Pattern frames: 32-bit Targa pictures with alpha, stored as ".zeb" files in
// the program's folder, stretched over the whole picture and blended through
// their alpha channel.
#pragma once

#include "editor/editor_settings.h"
#include "imaging/pixels/bitmap.h"

#include <QString>
#include <QStringList>

namespace lumtrex {

extern const char* const kFrameMissingText;  // "边框文件不存在!"
extern const char* const kFrameInvalidText;  // "选择的边框文件无效!"

// The names (without extension) of the ".zeb" files of `folder` (extension
// compared in lower case), in name order.
QStringList frame_names(const QString& folder);

// A loaded frame: its colours and its alpha channel as a grey picture, both 24 bits.
struct FramePictures {
    Bitmap colour;
    Bitmap alpha;
    bool empty() const { return colour.empty() || alpha.empty(); }
};
struct FrameLoad {
    FramePictures frame;
    QString message;  // empty on success, else the message to show (the frame stays off)
    bool ok() const { return message.isEmpty(); }
};
// Reads `folder`/`name`.zeb as a Targa. A missing file gives kFrameMissingText;
// a file that is not a 32-bit picture (or cannot be read at all) gives
// kFrameInvalidText.
FrameLoad load_frame(const QString& folder, const QString& name);

// The frame step of the render: the picture first moves by the offsets
// "左:" / "顶:" inside its own size (the uncovered part in the frame's
// background colour, what moves out cut off), then the frame's colours and
// alpha, resampled to the picture's size with Lanczos-3, are blended with
// color_mask at "边框不透明度:" (100 when unreadable). An empty frame draws nothing.
void draw_pattern_frame(Bitmap& work, const BorderSettings& s, const FramePictures& frame);

// The picture moved by (dx, dy) within its own size over `background`.
void shift_picture(Bitmap& work, int dx, int dy, Rgb background);

}  // namespace lumtrex
