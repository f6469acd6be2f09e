// One animated GIF made from another, frame by frame: the shared loop of the
// GIF transforms and the GIF resize.
#pragma once

#include "imaging/animation/gif_anim.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumtrex {

// Makes one output frame from the canvas: `picture` always, `opaque` (the
// pixels any frame has covered) when the output keeps see-through parts; left
// empty, the frame is a whole opaque picture. False when memory runs out.
using RedrawFrame = std::function<bool(const GifCompositor& canvas, Bitmap& picture, Bitmap& opaque)>;

// Checks the whole file first, then draws each frame onto the canvas as the
// animation shows it and appends what `redraw` makes of it, reduced by `option`,
// with the source frame's delay, disposal and user-input flag; the animation
// loops for ever. Zero-size frames and frames without a colour table are left
// out. `between_frames` runs after each source frame. False, with a reason, when
// the file cannot be read, no frame can be drawn or memory runs out.
bool redraw_animation(const QByteArray& gif_file, GifPalette option, const RedrawFrame& redraw, QByteArray& out,
                      QString* error, const std::function<void()>& between_frames = {});

}  // namespace lumtrex
