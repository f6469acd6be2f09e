/*
 * Reads picture files into memory and picks a decoder by extension. load_preview accepts whatever
 * decode_by_ext knows, plus four video types, and brings the result to the preview's depth.
 * load_registered accepts only registry_extensions and passes a JPEG scale through; load_any
 * chooses between the two, and load_tool_picture treats GIF separately. Every path that reads
 * bytes goes through read_file_bytes. Each path except video and the tool GIF also goes through
 * with_profile, which adds an ICC profile found in the bytes when the decoder gave none.
 */
#include "imaging/codecs/loader.h"

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/magick_codec.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/raw_codec.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/codecs/video_frame.h"
#include "imaging/pixels/exts.h"
#include "imaging/files/native_path.h"

#include <QFile>

#include <functional>

namespace lumtrex {

const char* const kLoadFailedText = "不能识别的格式或者有其它程序正使用此文件，打开出错！";

// The checks run in order: a real file, openable, at most kMaxFileBytes, not empty. Every failure
// clears `out` and fills `error` when one is given.
bool read_file_bytes(const QString& path, QByteArray& out, QString* error)
{
    QFile f;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        out.clear();
        return false;
    };
    if (!is_file(path))
        return fail(QStringLiteral("not a file: %1").arg(path));
    QString why;
    if (!open_for_reading(f, path, &why))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, why));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxFileBytes)
        return fail(QStringLiteral("file too large: %1").arg(path));
    out = f.readAll();
    if (out.isEmpty())
        return fail(QStringLiteral("empty file: %1").arg(path));
    return true;
}

namespace {

using Decoder = std::function<ImageResult(const QByteArray&)>;

// Only the pointer is captured, so `coder` must outlive the returned function; every caller passes
// a literal.
Decoder magick(const char* coder)
{
    return [coder](const QByteArray& b) { return decode_magick(b, coder); };
}

// Tries decoders in turn; the first success wins, else the first error is kept.
ImageResult first_of(const QByteArray& bytes, std::initializer_list<Decoder> decoders)
{
    // With an empty list, a default-constructed result comes back.
    ImageResult first;
    bool have_first = false;
    for (const Decoder& d : decoders) {
        ImageResult r = d(bytes);
        if (r.ok())
            return r;
        if (!have_first) {
            first = std::move(r);
            have_first = true;
        }
    }
    return first;
}

// An exact, case-sensitive comparison against each listed extension.
bool in(const QString& ext, std::initializer_list<const char*> list)
{
    for (const char* e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

// A decoded picture with the colour profile the file's bytes carry, unless its
// decoder gave it one already.
ImageResult with_profile(ImageResult r, const QByteArray& bytes)
{
    // Only a successful decode without a profile is given one from the bytes.
    if (r.ok() && r.icc.isEmpty())
        r.icc = icc_profile_of(bytes);
    return r;
}

// The preview shows bilevel pictures at 1 bit and everything else at 24 bits
// (32 when the picture has alpha, so that a transform does not lose it).
ImageResult to_preview_depth(ImageResult r)
{
    if (!r.ok())
        return r;
    const PixelFormat f = r.bitmap.format();
    // Bilevel, 24- and 32-bit pictures keep their format, and every other format is converted to
    // 24 bits.
    if (f == PixelFormat::Bit1 || f == PixelFormat::Bit24 || f == PixelFormat::Bit32) {
        r.depth = f;
        return r;
    }
    r.bitmap = to_24(r.bitmap);
    r.depth = PixelFormat::Bit24;
    // An empty result from to_24 is reported as running out of memory.
    if (r.bitmap.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    return r;
}

// The first matching group wins. Fax files try the TIFF decoder first and fall back to the magick
// FAX coder.
ImageResult decode_by_ext(const QString& ext, const QByteArray& bytes, JpegScale scale)
{
    if (in(ext, {"bmp", "dib", "rle"}))
        return decode_bmp(bytes);
    if (in(ext, {"tga", "targa", "vda", "icb", "vst", "pix", "win", "zeb"}))
        return decode_tga(bytes);
    if (in(ext, {"jpg", "jpeg", "jpe", "jif"}))
        return decode_jpeg(bytes, scale);
    if (ext == QLatin1String("gif"))
        return decode_gif_first_frame(bytes);
    if (ext == QLatin1String("png"))
        return decode_png(bytes);
    if (in(ext, {"tif", "tiff", "xif"}))
        return decode_tiff(bytes);
    if (const auto modern = modern_format_of_ext(ext))
        return decode_modern(*modern, bytes);
    if (in(ext, {"fax", "g3n", "g3f"}))
        return first_of(bytes, {decode_tiff, magick("FAX")});
    if (in(ext, {"pcx", "pcc", "scr"}))
        return decode_magick(bytes, "PCX");
    if (ext == QLatin1String("dcx"))
        return decode_magick(bytes, "DCX");
    if (ext == QLatin1String("ico"))
        return decode_magick(bytes, "ICO");
    if (ext == QLatin1String("cur"))
        return decode_magick(bytes, "CUR");
    if (in(ext, {"dcm", "dic", "dicom"}))
        return decode_magick(bytes, "DCM");
    if (ext == QLatin1String("wmf"))
        return decode_magick(bytes, "WMF");
    if (ext == QLatin1String("emf"))
        return decode_magick(bytes, "EMF");
    if (in(ext, {"pxm", "ppm", "pgm", "pbm"}))
        return decode_magick(bytes, "PNM");
    if (ext == QLatin1String("wbmp"))
        return decode_magick(bytes, "WBMP");
    if (in(ext, {"jp2"}))
        return decode_magick(bytes, "JP2");
    if (in(ext, {"j2k", "jpc", "j2c"}))
        return decode_magick(bytes, "J2K");
    if (in(ext, {"psd", "pdd"}))
        return decode_magick(bytes, "PSD");
    if (ext == QLatin1String("pcd"))
        return decode_magick(bytes, "PCD");
    if (ext == QLatin1String("cut"))
        return decode_magick(bytes, "CUT");
    if (in(ext, {"rla", "rpf"}))
        return decode_magick(bytes, "RLA");
    if (in(ext, {"bw", "rgb", "rgba", "sgi"}))
        return decode_magick(bytes, "SGI");
    // Camera raw extensions all go to the single raw decoder.
    if (in(ext, {"crw", "cr2", "nef", "raw", "pef", "raf", "x3f", "bay", "orf", "srf", "mrw", "dcr", "sr2"}))
        return decode_raw(bytes);
    return ImageResult::fail(QStringLiteral("no decoder for .%1").arg(ext));
}

}  // namespace

ImageResult load_preview(const QString& path)
{
    // file_ext includes the dot, which mid(1) removes for the lists below.
    const QString dotted = file_ext(path);
    if (dotted.isEmpty())
        return ImageResult::fail(QStringLiteral("no extension"));
    const QString ext = dotted.mid(1);
    // Video is decoded from the path itself, so no bytes are read and no profile is attached.
    if (in(ext, {"avi", "mpeg", "mpg", "wmv"}))
        return to_preview_depth(decode_video_first_frame(path));
    QByteArray bytes;
    QString error;
    if (!read_file_bytes(path, bytes, &error))
        return ImageResult::fail(error);
    ImageResult r = with_profile(decode_by_ext(ext, bytes, JpegScale::Full), bytes);
    // GIF returns before to_preview_depth, so its first frame keeps its own format.
    if (ext == QLatin1String("gif"))
        return r;  // the GIF's first frame stays at 8 bits
    return to_preview_depth(std::move(r));
}

const QStringList& registry_extensions()
{
    // The picture types the tools load. PNG and today's formats are among them
    // because the converter and the tools offer such files and must be able to
    // read what they offer.
    static const QStringList exts = {
        QStringLiteral("bmp"), QStringLiteral("dib"),  QStringLiteral("rle"),  QStringLiteral("ico"),
        QStringLiteral("wmf"), QStringLiteral("emf"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("gif"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("tga"),
        QStringLiteral("vst"), QStringLiteral("vda"),  QStringLiteral("icb"),  QStringLiteral("win"),
        QStringLiteral("pcx"), QStringLiteral("pcc"),  QStringLiteral("scr"),  QStringLiteral("pcd"),
        QStringLiteral("ppm"), QStringLiteral("pgm"),  QStringLiteral("pbm"),  QStringLiteral("cut"),
        QStringLiteral("rla"), QStringLiteral("rpf"),  QStringLiteral("bw"),   QStringLiteral("rgb"),
        QStringLiteral("rgba"), QStringLiteral("sgi"), QStringLiteral("psd"),  QStringLiteral("pdd"),
        QStringLiteral("cel"), QStringLiteral("pic"),  QStringLiteral("png"),
    };
    // Today's formats, where this build has them.
    static const QStringList with_modern = [] {
        QStringList all = exts;
        // Each of the five formats is appended only when this build has its module.
        for (const char* e : {"heic", "heif", "avif", "webp", "jxl"})
            if (modern_format_built(*modern_format_of_ext(QLatin1String(e))))
                all << QLatin1String(e);
        return all;
    }();
    return with_modern;
}

ImageResult load_registered(const QString& path, JpegScale jpeg_scale)
{
    // "zeb" is not among the registry extensions, but is read as TGA through this renaming.
    QString ext = file_ext(path).mid(1);
    if (ext == QLatin1String("zeb"))
        ext = QStringLiteral("tga");
    if (!registry_extensions().contains(ext))
        return ImageResult::fail(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    QByteArray bytes;
    QString error;
    if (!read_file_bytes(path, bytes, &error))
        return ImageResult::fail(error);
    return with_profile(decode_by_ext(ext, bytes, jpeg_scale), bytes);
}

ImageResult load_any(const QString& path)
{
    const QString ext = file_ext(path);
    // An extension missing from registry_extensions but listed in kPicExts goes to load_preview.
    // Everything else goes to load_registered, which rejects unknown extensions with its own
    // message.
    if (!registry_extensions().contains(ext.mid(1)) && ext != QLatin1String(".zeb") &&
        ext_in_list(ext, QLatin1String(kPicExts)))
        return load_preview(path);
    return load_registered(path);
}

ImageResult load_tool_picture(const QString& path)
{
    // A GIF for the tools is decoded straight to 24 bits, without with_profile.
    if (file_ext(path) != QLatin1String(".gif"))
        return load_any(path);
    QByteArray bytes;
    QString error;
    if (!read_file_bytes(path, bytes, &error))
        return ImageResult::fail(error);
    return decode_gif_first_frame_24(bytes);
}

}  // namespace lumtrex
