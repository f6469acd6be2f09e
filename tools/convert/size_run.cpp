/*
 * Resizes one picture in place or beside itself. Animated GIFs are read as raw bytes, scaled frame
 * by frame and written with write_file_keeping; every other picture is loaded, lifted to 24 bits
 * when shallower, fitted, resampled and saved with savepic in its original depth. Each failure
 * path returns a SizeResult telling whether a message was already shown.
 */
#include "tools/convert/size_run.h"

#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_scale.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "tools/convert/format_run.h"
#include "tools/convert/naming.h"

#include <QDir>
#include <QFileInfo>

namespace lumtrex {

const char* const kZeroSizeText = "宽或高不能为零!";

bool size_run_accepts(const QString& file)
{
    return has_kind(file, QLatin1String(kToolExts));
}

QString resize_output_path(const QString& path, bool overwrite, const QString& stamp)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The output stays in the source's folder: the source path itself when overwriting, otherwise
    // its stamped name.
    return info.dir().filePath(overwrite ? name : new_file_name(name, stamp));
}

namespace {

// gif_scale: the animation fitted to its screen size and resized frame by frame.
SizeResult resize_animation(const QByteArray& bytes, const GifSummary& summary, const QString& out_path,
                            const SizeOptions& opt, Prompt& prompt)
{
    // The size is fitted against the animation's canvas, not any single frame.
    const FitSize size = fit_size(summary.canvas_width(), summary.canvas_height(), opt.width, opt.height, opt.fit);
    QByteArray out;
    if (!scale_animation(bytes, size.width, size.height, opt.filter, opt.gif_palette, out))
        return SizeResult::ResampleFailed;
    QString why;
    const WriteOutcome w = write_file_keeping(out_path, out, opt.keep_original, &why);
    if (w != WriteOutcome::Written) {
        // NotKept carries the reason from keeping the original; any other failure shows the
        // general save message.
        prompt.tell(w == WriteOutcome::NotKept ? why : QString::fromUtf8(kSaveFailedText));
        return SizeResult::SaveFailed;
    }
    return SizeResult::Written;
}

}  // namespace

SizeResult resize_file(const QString& path, const SizeOptions& opt, const QString& stamp, Prompt& prompt,
                       QString* written)
{
    const QString out_path = resize_output_path(path, opt.overwrite, stamp);
    // A name the file system cannot hold is told before any work is done.
    if (name_too_long(out_path)) {
        prompt.tell(name_too_long_text(out_path));
        return SizeResult::SaveFailed;
    }
    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        if (read_file_bytes(path, bytes)) {
            const GifSummary summary = scan_gif(bytes);
            // A GIF that cannot be read, fails the scan or has a single frame falls through to the
            // still-picture path below.
            if (summary.ok() && summary.frame_count > 1) {
                const SizeResult r = resize_animation(bytes, summary, out_path, opt, prompt);
                if (r == SizeResult::Written && written)
                    *written = out_path;
                return r;
            }
        }
    }
    ImageResult loaded = load_tool_picture(path);
    if (!loaded.ok()) {
        prompt.warn(QString::fromUtf8(kFileOpenFailedText));
        return SizeResult::LoadFailed;
    }
    // The original depth is taken before any conversion, so the saved file keeps it even though
    // the resampling works on 24 bits.
    const int pic_bits = pic_bits_for(loaded.depth);
    Bitmap& holder = loaded.bitmap;
    // Pictures below 24 bits are converted so the resampler always gets full colour.
    if (pic_bits < 24)
        holder = to_24(holder);
    const FitSize size = fit_size(holder.width(), holder.height(), opt.width, opt.height, opt.fit);
    // holder is moved into resample; an empty result is the only resampling failure.
    Bitmap work = resample(std::move(holder), size.width, size.height, opt.filter);
    if (work.empty())
        return SizeResult::ResampleFailed;

    SaveOptions save;
    save.pic_bits = pic_bits;
    save.jpeg_quality = opt.jpeg_quality;
    save.gif_palette = opt.gif_palette;
    save.keep_original = opt.keep_original;
    // The source's colour profile is written with the resized picture, as the pixels' colours are
    // not changed.
    save.icc_profile = icc_profile_of_file(path);
    if (!savepic(path, out_path, work, save, prompt))
        return SizeResult::SaveFailed;
    if (written)
        *written = out_path;
    return SizeResult::Written;
}

}  // namespace lumtrex
