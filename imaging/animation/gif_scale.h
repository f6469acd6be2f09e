// gif_scale: an animated GIF resized frame by frame, staying animated.
#pragma once

#include "imaging/effects/resample.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

// Draws each frame onto one canvas of the GIF's screen size as the animation
// shows it (white at first, white again after a frame disposed to background,
// transparent pixels leaving the canvas), resamples a copy of the canvas to
// width x height with `filter`, and appends it at 0,0 reduced by `option`. Each
// output frame carries its source frame's delay, disposal and user-input flag;
// the animation loops for ever. The output frames are whole opaque pictures, so
// they carry no transparent colour: the source's transparent index would name an
// unrelated colour of the new palette. Zero-size frames and frames without a
// colour table are left out. False, with a reason, when the file cannot be read,
// a size is below 1, no frame can be drawn or memory runs out.
bool scale_animation(const QByteArray& gif_file, int width, int height, ResampleFilter filter, GifPalette option,
                     QByteArray& out, QString* error = nullptr);

}  // namespace lumtrex
