// The one-click transforms: rotation by 90 degrees and mirroring, for single
// pictures in every pixel format and for animated GIFs frame by frame.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/quantize.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumtrex {

enum class Transform { RotateCw, RotateCcw, FlipH, FlipV };

// Turns the picture by 90 degrees into a new one of the same pixel format and
// palette, width and height swapped: clockwise the pixel at (x, y) goes to
// (H - 1 - y, x), counter-clockwise to (y, W - 1 - x). Pixels of 8 bits and more
// are copied whole; 1- and 4-bit rows are packed from the most significant bit,
// the unused low bits of a row's last byte zero. False (picture unchanged) when it
// is empty or the new picture cannot be allocated.
bool rotation(Bitmap& bmp, bool clockwise);
// Mirrors the picture in place, left-right when `horizontal`, else top-bottom.
// Any pixel format. False for an empty picture.
bool mirror(Bitmap& bmp, bool horizontal);
// rotation or mirror as the transform names.
bool apply_transform(Bitmap& bmp, Transform t);

// Writes bytes to a path; savepic.h's write_file_atomically fits.
using WriteFile = std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;

// Rewrites an animated GIF frame by frame: each frame is drawn onto the canvas as
// the animation shows it (gif_anim.h), the canvas is transformed and appended as a
// full-size frame reduced by `option`, with the source frame's delay and disposal;
// the animation loops for ever. Canvas pixels no frame has covered since the last
// clear stay see-through. Zero-size frames and frames without a colour table are
// left out. `between_frames` runs after each frame.
bool transform_animation(const QByteArray& gif_file, Transform t, GifPalette option, QByteArray& out,
                         QString* error = nullptr, const std::function<void()>& between_frames = {});

// gif_rotation and gif_mirror: the file at `path` rewritten by transform_animation
// and written back through `write`. False, with the file untouched, on failure.
bool gif_rotation(const QString& path, bool clockwise, GifPalette option, const WriteFile& write,
                  QString* error = nullptr);
bool gif_mirror(const QString& path, bool horizontal, GifPalette option, const WriteFile& write,
                QString* error = nullptr);

}  // namespace lumtrex
