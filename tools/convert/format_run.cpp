/*
 * Converts one picture to another format: the output name is built and checked for length first,
 * then the picture is loaded, save options are taken from the FormatOptions and the loaded depth,
 * and savepic writes it. Failures are reported through the given Prompt and returned as a
 * FormatResult.
 */
#include "tools/convert/format_run.h"

#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/to_srgb.h"
#include "imaging/pixels/depth.h"
#include "imaging/prompt.h"

#include <QDir>

namespace lumtrex {

const char* const kFileOpenFailedText = "文件打开出错！";

// WebP, AVIF, HEIC and JPEG XL depend on modern_format_built, with HEIC asking for
// ModernFormat::Heif; the other formats are always available.
bool target_available(TargetFormat f)
{
    switch (f) {
    case TargetFormat::Webp: return modern_format_built(ModernFormat::Webp);
    case TargetFormat::Avif: return modern_format_built(ModernFormat::Avif);
    case TargetFormat::Heic: return modern_format_built(ModernFormat::Heif);
    case TargetFormat::Jxl: return modern_format_built(ModernFormat::Jxl);
    default: return true;
    }
}

FormatResult convert_file(const QString& dir, const QString& source_name, const FormatOptions& opt,
                          const QString& stamp, Prompt& prompt, QString* written)
{
    const QString src = QDir(dir).filePath(source_name);
    const QString target = target_name(source_name, opt.target);
    // With overwrite off a stamp is added: photo.png to JPEG gives photo.JPG_<stamp>.JPG.
    const QString out_name = opt.overwrite ? target : new_file_name(target, stamp);
    const QString out_path = QDir(dir).filePath(out_name);
    // A name the file system cannot hold is told before any work is done.
    if (name_too_long(out_path)) {
        prompt.tell(name_too_long_text(out_path));
        return FormatResult::SaveFailed;
    }
    ImageResult loaded = load_tool_picture(src);
    if (!loaded.ok()) {
        prompt.warn(QString::fromUtf8(kFileOpenFailedText));
        return FormatResult::LoadFailed;
    }
    SaveOptions save;
    // BMP takes the bit depth chosen on the page; every other target keeps the depth of the loaded
    // picture.
    save.pic_bits = opt.target == TargetFormat::Bmp ? opt.bmp_bits : pic_bits_for(loaded.depth);
    save.jpeg_quality = opt.jpeg_quality;
    save.gif_palette = opt.gif_palette;
    save.keep_original = opt.keep_original;
    save.encode = opt.encode;
    save.metadata_source = src;
    save.icc_profile = icc_profile_of_file(src);
    // The source's profile is used to convert the pixels, then cleared so the converted picture is
    // written without it.
    if (opt.to_srgb) {
        to_srgb(loaded.bitmap, save.icc_profile);
        save.icc_profile.clear();
    }
    // savepic receives both the plain target path and the real output path and shows its own
    // messages on failure.
    if (!savepic(QDir(dir).filePath(target), out_path, loaded.bitmap, save, prompt))
        return FormatResult::SaveFailed;
    if (written)
        *written = out_path;
    return FormatResult::Written;
}

}  // namespace lumtrex
