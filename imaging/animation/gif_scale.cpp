/*
 * Resizes an animated GIF by giving redraw_animation a step that resamples each composited canvas
 * to the requested size. It fills no coverage bitmap, so every output frame is opaque.
 */
#include "imaging/animation/gif_scale.h"

#include "imaging/animation/gif_redraw.h"

namespace lumtrex {

bool scale_animation(const QByteArray& gif_file, int width, int height, ResampleFilter filter, GifPalette option,
                     QByteArray& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // This is checked before the file is read, so a bad size fails without any decoding.
    if (width < 1 || height < 1)
        return fail(QStringLiteral("size below one pixel"));
    return redraw_animation(
        gif_file, option,
        [&](const GifCompositor& canvas, Bitmap& picture, Bitmap&) {
            picture = resample(canvas.canvas(), width, height, filter);
            return !picture.empty();
        },
        out, error);
}

}  // namespace lumtrex
