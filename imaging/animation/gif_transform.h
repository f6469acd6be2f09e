// The one-click transforms of an animated GIF: each frame as the animation shows
// it, rotated or mirrored, written into a new animation.
#pragma once

#include "imaging/effects/transform.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumtrex {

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
