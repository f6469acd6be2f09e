// The program's side of the HEIF, AVIF, WebP and JPEG XL modules: which
// extensions and signatures name them, and forwarding to the module, opened at
// the first call that needs it. A format whose library was missing when the
// program was built has no module and is not offered.
#include "imaging/codecs/codec_module.h"
#include "imaging/codecs/modern_codecs.h"

#include <cstring>
#include <mutex>

namespace lumtrex {
namespace {

// Names the module of one format: its shared library, the symbol of its exported ModernCodecTable,
// and whether the matching LUMTREX_HAVE_* macro was defined at build time.
struct ModuleName {
    const char* file;
    const char* entry;
    bool built;
};

// The file and entry names are the same in both branches, so a build without the library can still
// name the missing file in its error text.
ModuleName module_of(ModernFormat f)
{
    switch (f) {
#ifdef LUMTREX_HAVE_HEIF
    case ModernFormat::Heif: return {"lumtrex_heif.so", "lumtrex_heif_codec", true};
#else
    case ModernFormat::Heif: return {"lumtrex_heif.so", "lumtrex_heif_codec", false};
#endif
#ifdef LUMTREX_HAVE_AVIF
    case ModernFormat::Avif: return {"lumtrex_avif.so", "lumtrex_avif_codec", true};
#else
    case ModernFormat::Avif: return {"lumtrex_avif.so", "lumtrex_avif_codec", false};
#endif
#ifdef LUMTREX_HAVE_WEBP
    case ModernFormat::Webp: return {"lumtrex_webp.so", "lumtrex_webp_codec", true};
#else
    case ModernFormat::Webp: return {"lumtrex_webp.so", "lumtrex_webp_codec", false};
#endif
#ifdef LUMTREX_HAVE_JXL
    case ModernFormat::Jxl: return {"lumtrex_jxl.so", "lumtrex_jxl_codec", true};
#else
    case ModernFormat::Jxl: return {"lumtrex_jxl.so", "lumtrex_jxl_codec", false};
#endif
    }
    // Reached only for a value outside the enum; built false makes the caller refuse it.
    return {"", "", false};
}

// Loads each format's module at most once per process; the arrays are indexed by int(f), so the
// enum order Heif, Avif, Webp, Jxl maps to 0..3, and a new format needs larger arrays. A failed
// load is remembered too: later calls get null and the same reason without trying again. `error`
// is written only on failure and may be null.
const ModernCodecTable* codec(ModernFormat f, QString* error)
{
    static std::once_flag once[4];
    static const ModernCodecTable* tables[4] = {};
    static QString why[4];
    const int i = int(f);
    // call_once makes other first callers wait until the load has finished, so none sees a
    // half-set table.
    std::call_once(once[i], [&] {
        const ModuleName m = module_of(f);
        if (!m.built) {
            why[i] = QStringLiteral("this build has no %1 support").arg(QLatin1String(m.file));
            return;
        }
        // why[i] is handed over to receive the reason when no table comes back.
        tables[i] = static_cast<const ModernCodecTable*>(open_codec_module(m.file, m.entry, kModernModuleVersion, why[i]));
    });
    if (!tables[i] && error)
        *error = why[i];
    return tables[i];
}

}  // namespace

// Expects the extension already lower-cased and without its dot; "HEIC" gives nullopt.
std::optional<ModernFormat> modern_format_of_ext(const QString& ext)
{
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif"))
        return ModernFormat::Heif;
    if (ext == QLatin1String("avif"))
        return ModernFormat::Avif;
    if (ext == QLatin1String("webp"))
        return ModernFormat::Webp;
    if (ext == QLatin1String("jxl"))
        return ModernFormat::Jxl;
    return std::nullopt;
}

// Only the major brand at offset 8 after "ftyp" is checked, not the compatible brands after it;
// for example, a head of "\0\0\0\x18ftypmif1" gives Heif. A head shorter than a signature never
// matches it.
std::optional<ModernFormat> modern_format_of_bytes(const QByteArray& head)
{
    const char* p = head.constData();
    if (head.size() >= 12 && !std::memcmp(p, "RIFF", 4) && !std::memcmp(p + 8, "WEBP", 4))
        return ModernFormat::Webp;
    if (head.size() >= 2 && static_cast<unsigned char>(p[0]) == 0xff && static_cast<unsigned char>(p[1]) == 0x0a)
        return ModernFormat::Jxl;
    if (head.size() >= 12 && !std::memcmp(p, "\0\0\0\x0cJXL \r\n\x87\n", 12))
        return ModernFormat::Jxl;
    if (head.size() >= 12 && !std::memcmp(p + 4, "ftyp", 4)) {
        const QByteArray brand = head.mid(8, 4);
        if (brand == "avif" || brand == "avis")
            return ModernFormat::Avif;
        if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "heim" ||
            brand == "heis" || brand == "hevc" || brand == "hevx")
            return ModernFormat::Heif;
    }
    return std::nullopt;
}

bool modern_format_built(ModernFormat f) { return module_of(f).built; }

// Exceptions thrown inside the module are caught here, so none reaches the caller; a module that
// cannot be loaded gives its load reason as the failure text.
ImageResult decode_modern(ModernFormat f, const QByteArray& file)
{
    QString error;
    const ModernCodecTable* t = codec(f, &error);
    if (!t)
        return ImageResult::fail(error);
    try {
        return t->decode(file);
    } catch (...) {
        return ImageResult::fail(QStringLiteral("decode error"));
    }
}

// The reason is not asked for; a missing table gives false through the short-circuit, before any
// call.
bool modern_header(ModernFormat f, const QByteArray& file, DecodedHeader& out)
{
    const ModernCodecTable* t = codec(f, nullptr);
    try {
        return t && t->header(file, out);
    } catch (...) {
        return false;
    }
}

bool modern_metadata(ModernFormat f, const QByteArray& file, PictureMetadata& out)
{
    const ModernCodecTable* t = codec(f, nullptr);
    try {
        return t && t->metadata(file, out);
    } catch (...) {
        return false;
    }
}

// `out` is cleared on every failure, whether a missing module, a false result or an exception, so
// partly written output never reaches the caller.
bool encode_modern(ModernFormat f, const Bitmap& bmp, const EncodeSettings& settings, const PictureMetadata& meta,
                   QByteArray& out)
{
    const ModernCodecTable* t = codec(f, nullptr);
    bool ok = false;
    try {
        ok = t && t->encode(bmp, settings, meta, out);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace lumtrex
