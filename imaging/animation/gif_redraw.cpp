/*
 * Rebuilds a GIF frame by frame: each frame is composited, the caller's redraw turns the
 * compositor into a picture and an optional opaque bitmap, and GifWriter encodes the results. A
 * scan first validates the file and sizes the canvas, and frames the compositor skips are not
 * written.
 */
#include "imaging/animation/gif_redraw.h"

#include "imaging/animation/gif_writer.h"

namespace lumtrex {

bool redraw_animation(const QByteArray& gif_file, GifPalette option, const RedrawFrame& redraw, QByteArray& out,
                      QString* error, const std::function<void()>& between_frames)
{
    // Writes the reason to error only when the caller gave a place for it.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A first pass without pixels checks the whole file and gives the canvas
    // size before anything is drawn.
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
            Bitmap picture;
            Bitmap opaque;
            // A failed callback or an empty picture is reported as an out-of-memory error.
            if (!redraw(compositor, picture, opaque) || picture.empty())
                return fail(QStringLiteral("out of memory"));
            // Only delay, disposal and user input are copied; the transparency fields keep their
            // defaults, and a non-empty opaque bitmap is passed to the writer instead.
            GifControl control;
            if (frame.has_control) {
                control.delay = frame.control.delay;
                control.disposal = frame.control.disposal;
                control.user_input = frame.control.user_input;
            }
            if (writer.add_frame(picture, control, opaque.empty() ? nullptr : &opaque) < 0)
                return fail(QStringLiteral("out of memory"));
        }
        if (between_frames)
            between_frames();
    }
    if (!reader.error().isEmpty())
        return fail(reader.error());
    if (writer.frame_count() == 0)
        return fail(QStringLiteral("no frame to draw"));
    // The output always loops for ever, whatever the source file's loop count was.
    writer.animation().loop_count = 0;
    return writer.encode(out, error);
}

}  // namespace lumtrex
