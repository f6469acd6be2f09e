/*
 * Takes one file of an editor batch run from disk to its output. edit_file checks the extension
 * and loads the picture, then may reset the pixel crop and compose the stamp text from the photo
 * time. It then picks the output path. A GIF of two or more frames is re-rendered through
 * save_gif_frames; anything else is rendered once and passed to save_rendered. Failures end as an
 * EditOutcome kind plus a message, which the save helpers fill through the optional error pointer.
 */
#include "editor/batch_output.h"

#include "editor/crop.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"

namespace lumtrex {

namespace {

void set_error(QString* error, const QString& why)
{
    // With a null pointer the reason is dropped and only the false return reports the failure.
    if (error)
        *error = why;
}

QString crop_empty_text(const QString& source)
{
    return source + QStringLiteral(": the crop rectangle leaves nothing of the picture; not saved");
}

}  // namespace

bool editor_accepts(const QString& path)
{
    return has_kind(path, QLatin1String(kToolExts));
}

bool save_rendered(const QString& source, const QString& target, Bitmap& rendered, int pic_bits,
                   const EditorSettings& s, const SaveOptions& opt, Prompt& prompt, QString* error)
{
    if (rendered.empty()) {
        set_error(error, source + QStringLiteral(": nothing was rendered (out of memory); not saved"));
        return false;
    }
    // crop_apply clips the rectangle to the picture itself; on false the bitmap stays uncut and
    // nothing is written.
    if (s.crop.enabled && !crop_apply(rendered, crop_rect(s.crop, rendered.width(), rendered.height()))) {
        set_error(error, crop_empty_text(source));
        return false;
    }
    SaveOptions o = opt;
    o.pic_bits = pic_bits;
    o.icc_profile = icc_profile_of_file(source);
    // A WebP, AVIF, HEIC or JPEG XL source is written back at the quality a JPEG gets.
    o.encode.quality = std::clamp(opt.jpeg_quality, 1, 100);
    if (!savepic(source, target, rendered, o, prompt)) {
        // A target name the file system cannot take gets its own message; any other save failure
        // gets the generic save-failed text.
        set_error(error, name_too_long(target) ? name_too_long_text(target) : QString::fromUtf8(kSaveFailedText));
        return false;
    }
    return true;
}

bool save_gif_frames(const QByteArray& gif, const QString& target, const EditorSettings& s, const ShapeList& shapes,
                     const EditorPictures& pictures, const SaveOptions& opt, QString* error)
{
    const GifSummary summary = scan_gif(gif);
    if (!summary.ok()) {
        set_error(error, summary.error);
        return false;
    }
    GifReader reader;
    GifCompositor canvas;
    if (!reader.open(gif) || !canvas.reset(summary.canvas_width(), summary.canvas_height())) {
        // An open failure carries the reader's reason; with no reason, the failure is put down to
        // the canvas being too large to allocate.
        set_error(error, reader.error().isEmpty() ? QStringLiteral("the animation is too large") : reader.error());
        return false;
    }
    GifWriter out(opt.gif_palette);
    GifFrame frame;
    while (reader.next(frame)) {
        if (!canvas.draw(frame))
            continue;  // zero-size frame, or one without colours
        // The composited canvas, not the raw frame, is rendered, so a frame covering only part of
        // the animation still yields a whole picture.
        RenderResult r = uppic(canvas.canvas(), 8, s, shapes, pictures, EditorTab::DateStamp);
        if (r.picture.empty()) {
            set_error(error, QStringLiteral("out of memory while rendering a frame"));
            return false;
        }
        if (s.crop.enabled && !crop_apply(r.picture, crop_rect(s.crop, r.picture.width(), r.picture.height()))) {
            set_error(error, crop_empty_text(target));
            return false;
        }
        // Each new frame is a whole rendered picture, so it keeps the source
        // frame's delay and disposal but needs no see-through pixels: the source's
        // transparent index would name an unrelated colour of the new palette.
        GifControl control;
        control.delay = frame.control.delay;
        control.disposal = frame.disposal();
        if (out.add_frame(r.picture, control) < 0) {
            set_error(error, QStringLiteral("out of memory while reducing a frame"));
            return false;
        }
    }
    // next() also stops on a broken frame, and a non-empty reader error tells that apart from the
    // normal end, so a cut-short animation is not written.
    if (!reader.error().isEmpty()) {
        set_error(error, reader.error());
        return false;
    }
    QByteArray bytes;
    QString why;
    // Encoding and writing share `why`, and only a Written outcome counts, so a refused keeping of
    // the replaced file also fails.
    if (!out.encode(bytes, &why) ||
        write_file_keeping(target, bytes, opt.keep_original, &why) != WriteOutcome::Written) {
        set_error(error, why.isEmpty() ? QString::fromUtf8(kSaveFailedText) : why);
        return false;
    }
    return true;
}

EditOutcome edit_file(const QString& path, EditRun& run, Prompt& prompt)
{
    EditOutcome out;
    if (!editor_accepts(path)) {
        out.kind = EditOutcome::NotAccepted;
        out.message = path + QStringLiteral(": not a .tga, .bmp, .jpg, .jpeg or .gif file, skipped");
        return out;
    }
    ImageResult pic = load_tool_picture(path);
    if (!pic.ok()) {
        out.message = QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") + pic.error + QLatin1Char(')');
        return out;
    }
    EditorSettings& s = run.settings;
    // s refers to run.settings, so the reset crop fields stay in the run and are overwritten again
    // by the next file.
    if (run.pixel_crop_per_picture)
        default_pixel_crop(s.crop, pic.bitmap.width(), pic.bitmap.height());
    if (s.date.follow_photo_time) {
        const QString photo_time = read_photo_time(path);
        std::optional<QString> text = compose_date_text(photo_time, s.date.date_format, s.date.with_date,
                                                        s.date.with_time);
        // When the photo time does not fit the chosen format, the format is switched once to the
        // first offered one. That switch also stays in run.settings for the later files.
        if (!text) {
            prompt.warn(QString::fromUtf8(kDateUnreadableText));
            s.date.date_format = stamp_date_formats().first();
            text = compose_date_text(photo_time, s.date.date_format, s.date.with_date, s.date.with_time);
        }
        // If even the fallback format fails, the earlier stamp text is kept.
        if (text)
            s.date.text = *text;
    }
    // Set before any saving, so the outcome names the target even when a later step fails.
    out.target = output_path(run.mode, path, run.out_dir, run.time_stamp);

    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        if (!read_file_bytes(path, bytes, &out.message)) {
            out.kind = EditOutcome::LoadFailed;
            return out;
        }
        // A single-frame GIF falls through to the still-picture path below.
        if (scan_gif(bytes).frame_count >= 2) {
            if (!save_gif_frames(bytes, out.target, s, run.shapes, run.pictures, run.save, &out.message)) {
                out.kind = EditOutcome::SaveFailed;
                return out;
            }
            out.kind = EditOutcome::Saved;
            return out;
        }
    }
    // The bits are taken before the bitmap is moved into uppic, and the render's own r.pic_bits is
    // what gets saved.
    const int pic_bits = pic_bits_for(pic.depth);
    RenderResult r = uppic(std::move(pic.bitmap), pic_bits, s, run.shapes, run.pictures, EditorTab::DateStamp);
    if (!save_rendered(path, out.target, r.picture, r.pic_bits, s, run.save, prompt, &out.message)) {
        out.kind = EditOutcome::SaveFailed;
        return out;
    }
    out.kind = EditOutcome::Saved;
    return out;
}

}  // namespace lumtrex
