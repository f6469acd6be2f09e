/*
 * Rotates or mirrors an animated GIF frame by frame through redraw_animation. Path-based helpers
 * around it read a file, transform its bytes and pass the result to a writer that the caller
 * supplies.
 */
#include "imaging/animation/gif_transform.h"

#include "imaging/animation/gif_redraw.h"
#include "imaging/files/native_path.h"

#include <QFile>

namespace lumtrex {

bool transform_animation(const QByteArray& gif_file, Transform t, GifPalette option, QByteArray& out,
                         QString* error, const std::function<void()>& between_frames)
{
    return redraw_animation(
        gif_file, option,
        [t](const GifCompositor& canvas, Bitmap& picture, Bitmap& opaque) {
            picture = canvas.canvas();
            opaque = canvas.coverage();
            // Canvas and coverage get the same transform, so the see-through mask stays aligned
            // with the pixels. An empty copy or a failed transform on either one makes this step
            // return false, which ends the redraw.
            return !picture.empty() && !opaque.empty() && apply_transform(picture, t) && apply_transform(opaque, t);
        },
        out, error, between_frames);
}

namespace {

bool rewrite_gif(const QString& path, Transform t, GifPalette option, const WriteFile& write, QString* error)
{
    QFile f;
    if (!open_for_reading(f, path, error))
        return false;
    const QByteArray bytes = f.readAll();
    f.close();
    QByteArray out;
    // The file is closed before the transform runs. Nothing reaches `write` unless the whole
    // animation was rebuilt.
    if (!transform_animation(bytes, t, option, out, error))
        return false;
    // A null `write` gives false.
    return write && write(path, out, error);
}

}  // namespace

bool gif_rotation(const QString& path, bool clockwise, GifPalette option, const WriteFile& write, QString* error)
{
    return rewrite_gif(path, clockwise ? Transform::RotateCw : Transform::RotateCcw, option, write, error);
}

bool gif_mirror(const QString& path, bool horizontal, GifPalette option, const WriteFile& write, QString* error)
{
    return rewrite_gif(path, horizontal ? Transform::FlipH : Transform::FlipV, option, write, error);
}

}  // namespace lumtrex
