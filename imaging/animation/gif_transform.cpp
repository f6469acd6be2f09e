#include "imaging/animation/gif_transform.h"

#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"

#include <QFile>

namespace lumtrex {

bool transform_animation(const QByteArray& gif_file, Transform t, GifPalette option, QByteArray& out,
                         QString* error, const std::function<void()>& between_frames)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A first pass without pixels checks the whole file and gives the canvas size
    // before anything is drawn.
    const GifSummary summary = scan_gif(gif_file);
    if (!summary.ok())
        return fail(summary.error);
    GifCompositor compositor;
    if (!compositor.reset(summary.canvas_width(), summary.canvas_height()))
        return fail(QStringLiteral("GIF screen too large"));

    GifReader reader;
    if (!reader.open(gif_file))
        return fail(reader.error());
    GifWriter writer(option);
    GifFrame frame;
    while (reader.next(frame)) {
        if (compositor.draw(frame)) {
            Bitmap picture = compositor.canvas();
            Bitmap opaque = compositor.coverage();
            if (picture.empty() || opaque.empty() || !apply_transform(picture, t) || !apply_transform(opaque, t))
                return fail(QStringLiteral("out of memory"));
            GifControl control;
            if (frame.has_control) {
                control.delay = frame.control.delay;
                control.disposal = frame.control.disposal;
                control.user_input = frame.control.user_input;
            }
            if (writer.add_frame(picture, control, &opaque) < 0)
                return fail(QStringLiteral("out of memory"));
        }
        if (between_frames)
            between_frames();
    }
    if (!reader.error().isEmpty())
        return fail(reader.error());
    if (writer.frame_count() == 0)
        return fail(QStringLiteral("no frame to draw"));
    writer.animation().loop_count = 0;
    return writer.encode(out, error);
}

namespace {

bool rewrite_gif(const QString& path, Transform t, GifPalette option, const WriteFile& write, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QByteArray out;
    if (!transform_animation(bytes, t, option, out, error))
        return false;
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
