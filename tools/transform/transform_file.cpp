/*
 * Rewrites one picture file turned or mirrored, along one of three paths. Animated GIFs are
 * decoded and re-encoded frame by frame. A JPEG gets a lossless turn when that succeeds, and the
 * resulting bytes go to savepic. Anything else is loaded as a bitmap, transformed and saved
 * through savepic. Every failure comes back as a TransformFileResult outcome.
 */
#include "tools/transform/transform_file.h"

#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_transform.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"

namespace lumtrex {

namespace {

// A reason that begins with the unknown-extension text is shown as it is; any other reason is
// appended in parentheses to the general load-failure text.
QString load_message(const QString& why)
{
    if (why.startsWith(QLatin1String("Unknown picture file extension")))
        return why;
    return QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") + why + QLatin1Char(')');
}

JpegTransform jpeg_transform(Transform t)
{
    switch (t) {
    case Transform::RotateCw: return JpegTransform::RotateCw;
    case Transform::RotateCcw: return JpegTransform::RotateCcw;
    case Transform::FlipH: return JpegTransform::FlipH;
    case Transform::FlipV: return JpegTransform::FlipV;
    }
    // Reached only for a value outside the four enumerators.
    return JpegTransform::RotateCw;
}

TransformFileResult result(TransformOutcome o, QString detail = {})
{
    TransformFileResult r;
    r.outcome = o;
    r.detail = std::move(detail);
    return r;
}

}  // namespace

TransformFileResult transform_file(const QString& path, Transform t, const SaveOptions& opt,
                                   const QString& conv_exts, Prompt& prompt,
                                   const std::function<void()>& between_frames)
{
    if (!has_kind(path, conv_exts))
        return result(TransformOutcome::Skipped);
    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        QString why;
        if (!read_file_bytes(path, bytes, &why))
            return result(TransformOutcome::LoadFailed, load_message(why));
        // A damaged GIF is left alone rather than rewritten from the part that
        // could still be read.
        const GifSummary s = scan_gif(bytes);
        if (!s.ok())
            return result(TransformOutcome::LoadFailed, load_message(s.error));
        // A GIF with a single frame falls through to the still-picture path below.
        if (s.frame_count >= 2) {
            QByteArray out;
            // Damage in a frame's data shows only when the frames are drawn.
            if (!transform_animation(bytes, t, opt.gif_palette, out, &why, between_frames))
                return result(TransformOutcome::LoadFailed, load_message(why));
            // On a failed write the prompt is told, and SaveFailed is returned with the write's
            // reason.
            if (!write_file_atomically(path, out, &why)) {
                prompt.tell(QString::fromUtf8(kSaveFailedText));
                return result(TransformOutcome::SaveFailed, why);
            }
            return result(TransformOutcome::Done);
        }
    }
    ImageResult r = load_preview(path);
    if (!r.ok())
        return result(TransformOutcome::LoadFailed, load_message(r.error));
    // A copy, so the caller's options stay as given; the depth follows what the loader found, not
    // what the caller passed.
    SaveOptions o = opt;
    o.pic_bits = pic_bits_for(r.depth);
    if (save_group(path) == SaveGroup::Jpeg) {
        // A JPEG whose size allows it is turned without re-encoding, so turning
        // it back gives its pixels back; otherwise it is encoded again.
        QByteArray bytes;
        if (read_file_bytes(path, bytes)) {
            o.icc_profile = icc_profile_of(bytes);
            // Any outcome other than Done empties jpeg_data, which leaves the re-encode of the
            // turned bitmap.
            if (transform_jpeg_lossless(bytes, jpeg_transform(t), o.jpeg_data) != LosslessJpeg::Done)
                o.jpeg_data.clear();
        }
    } else {
        o.icc_profile = icc_profile_of_file(path);
    }
    // The bitmap is turned even when lossless bytes exist, and a failure here is reported as out
    // of memory.
    if (!apply_transform(r.bitmap, t))
        return result(TransformOutcome::SaveFailed, QStringLiteral("out of memory"));
    if (!savepic(path, path, r.bitmap, o, prompt))
        return result(TransformOutcome::SaveFailed);
    return result(TransformOutcome::Done);
}

}  // namespace lumtrex
