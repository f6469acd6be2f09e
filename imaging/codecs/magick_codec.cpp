#include "imaging/codecs/magick_codec.h"

#include "imaging/codecs/tiff_codec.h"
#include "imaging/pixels/quantize.h"

#include <Magick++.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace lumtrex {

namespace {

// Coders we hand data to. Every one decodes pixels itself: none runs a delegate
// program, draws a script (MVG, MSL, SVG), follows a URL or reads another file.
// A name outside this list is refused before ImageMagick sees it.
constexpr const char* kReadCoders[] = {
    "PCX", "DCX", "ICO", "CUR", "DCM", "WMF", "EMF", "PNM", "PBM", "PGM", "PPM", "PAM",
    "WBMP", "XBM", "JP2", "J2K", "JPC", "J2C", "JPT", "PSD", "PSB", "SGI", "PCD", "PCDS",
    "CUT", "RLA", "PIX", "TGA", "ICB", "VDA", "VST", "BMP", "PNG", "JPEG", "GIF", "TIFF",
    "SUN", "RAS", "XCF", "FAX", "G3",
};

// Coders we write with: plain picture files only. Coders that print, display,
// run a delegate program (video, PostScript) or write scripts are never used,
// whatever extension a target name has.
constexpr const char* kWriteCoders[] = {
    "PCX", "DCX", "PNM", "PBM", "PGM", "PPM", "PAM", "SGI", "PSD", "PSB", "ICO", "CUR",
    "WBMP", "XBM", "XPM", "TGA", "ICB", "VDA", "VST", "BMP", "BMP2", "BMP3", "PNG", "PNG8",
    "PNG24", "PNG32", "JPEG", "JPG", "GIF", "TIFF", "TIF", "JP2", "J2K", "JPC", "J2C", "SUN",
    "RAS", "WEBP", "PICT", "PCT",
};

std::string upper_coder(const char* coder)
{
    std::string s = coder ? coder : "";
    for (char& c : s)
        c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

template <std::size_t N>
bool listed(const char* const (&list)[N], const std::string& c)
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return c == k; });
}

// ImageMagick is set up once per process, whichever thread comes first. The
// limits turn a picture that claims a huge size (a few bytes that inflate to
// gigabytes) into a clean error; the site policy may lower them further.
void init_magick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        using L = Magick::ResourceLimits;
        L::width(32768);
        L::height(32768);
        using Size = MagickCore::MagickSizeType;
        L::area(Size(256) << 20);  // pixels
        L::memory(Size(1) << 30);  // bytes of pixel cache held in memory
        L::map(Size(2) << 30);     // bytes of memory-mapped pixel cache
        L::disk(0);                // never spill a picture to disk
        L::listLength(64);         // frames of a multi-image file
        L::thread(1);              // batch runs parallelise per file, not per picture
    });
}

std::uint32_t le32(const QByteArray& b, int at)
{
    if (at < 0 || b.size() < at + 4)
        return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Bits per pixel of a PCX header at `at` (bits per plane times planes).
PixelFormat pcx_depth(const QByteArray& b, int at)
{
    if (at < 0 || b.size() < at + 66 || std::uint8_t(b[at]) != 0x0a)
        return PixelFormat::Custom;
    const int bits = std::uint8_t(b[at + 3]) * std::uint8_t(b[at + 65]);
    if (bits == 1)
        return PixelFormat::Bit1;
    if (bits <= 4)
        return PixelFormat::Bit4;
    if (bits <= 8)
        return PixelFormat::Bit8;
    return bits >= 32 ? PixelFormat::Bit32 : PixelFormat::Bit24;
}

// The depth the file stores, where its header tells it plainly; Custom otherwise.
PixelFormat header_depth(const std::string& coder, const QByteArray& b)
{
    if (coder == "PCX")
        return pcx_depth(b, 0);
    if (coder == "DCX") {
        const std::uint32_t first = le32(b, 4);  // page table follows the 4-byte magic
        return first < std::uint32_t(std::numeric_limits<int>::max()) ? pcx_depth(b, int(first))
                                                                        : PixelFormat::Custom;
    }
    if (coder == "WBMP" || coder == "XBM")
        return PixelFormat::Bit1;
    if ((coder == "PNM" || coder == "PBM" || coder == "PGM" || coder == "PPM") && b.size() >= 2 &&
        b[0] == 'P') {
        switch (b[1]) {
        case '1':
        case '4': return PixelFormat::Bit1;
        case '2':
        case '5': return PixelFormat::Bit8;
        case '3':
        case '6': return PixelFormat::Bit24;
        default: break;
        }
    }
    return PixelFormat::Custom;
}

bool is_grey(MagickCore::ColorspaceType cs)
{
    return cs == MagickCore::GRAYColorspace || cs == MagickCore::LinearGRAYColorspace ||
           cs == MagickCore::Rec601LumaColorspace || cs == MagickCore::Rec709LumaColorspace;
}

MagickCore::Quantum to_quantum(std::uint8_t v)
{
    using MagickCore::Quantum;  // QuantumRange names it unqualified
    return Quantum(double(v) * (double(QuantumRange) / 255.0));
}

std::uint32_t be16(const QByteArray& b, std::uint64_t at)
{
    if (std::uint64_t(b.size()) < at + 2)
        return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 8 | p[1];
}

std::uint32_t be32(const QByteArray& b, std::uint64_t at)
{
    return be16(b, at) << 16 | be16(b, at + 2);
}

// Readers that take a short file without complaint: an SGI file must hold every
// sample (uncompressed) or every run its offset table names (run-length).
bool complete_enough(const std::string& coder, const QByteArray& b)
{
    if (coder != "SGI" || b.size() < 512 || be16(b, 0) != 474)
        return true;  // the reader itself refuses what is not an SGI file
    const std::uint64_t bpc = std::uint8_t(b[3]) == 2 ? 2 : 1;
    const std::uint32_t dims = be16(b, 4);
    const std::uint64_t x = be16(b, 6), y = dims >= 2 ? be16(b, 8) : 1, z = dims >= 3 ? be16(b, 10) : 1;
    const std::uint64_t size = std::uint64_t(b.size());
    if (b[2] == 0)
        return size >= 512 + x * y * z * bpc;
    const std::uint64_t rows = y * z;
    if (size < 512 + 8 * rows)
        return false;
    for (std::uint64_t i = 0; i < rows; ++i) {
        const std::uint64_t start = be32(b, 512 + 4 * i), length = be32(b, 512 + 4 * (rows + i));
        if (start + length > size)
            return false;
    }
    return true;
}

// What ImageMagick tells of a decoded picture.
PixelFormat image_depth(const Magick::Image& img)
{
    const bool grey = is_grey(img.colorSpace());
    if (img.matte())
        return PixelFormat::Bit32;
    if (img.depth() == 1 && (grey || (img.classType() == MagickCore::PseudoClass && img.colorMapSize() <= 2)))
        return PixelFormat::Bit1;
    if (img.classType() == MagickCore::PseudoClass && img.colorMapSize() > 0)
        return img.colorMapSize() <= 16 ? PixelFormat::Bit4 : PixelFormat::Bit8;
    return grey ? PixelFormat::Bit8 : PixelFormat::Bit24;
}

bool same(const std::uint8_t* p, Rgb c) { return p[2] == c.r && p[1] == c.g && p[0] == c.b; }

// A two-colour picture as a 1-bit bitmap. Black and white keep the order
// black = 0; other pairs go darker first. False when more than two colours occur.
bool to_bilevel(const Bitmap& rgb, Bitmap& out)
{
    Palette seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.row(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            if (std::any_of(seen.begin(), seen.end(), [&](Rgb c) { return same(p, c); }))
                continue;
            if (seen.size() == 2)
                return false;
            seen.push_back({p[2], p[1], p[0]});
        }
    }
    Palette pal = {{0, 0, 0}, {255, 255, 255}};
    const bool black_white = std::all_of(seen.begin(), seen.end(), [&](Rgb c) { return c == pal[0] || c == pal[1]; });
    if (!black_white) {
        if (seen.size() == 1)
            seen.push_back(seen[0]);
        auto luma = [](Rgb c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
        if (luma(seen[1]) < luma(seen[0]))
            std::swap(seen[0], seen[1]);
        pal = seen;
    }
    if (!out.reset(rgb.width(), rgb.height(), PixelFormat::Bit1))
        return false;
    out.set_palette(pal);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.row(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3)
            if (same(p, pal[1]) && !same(p, pal[0]))
                out.set_index(x, y, 1);
    }
    return true;
}

// Copies the decoded pixels out of ImageMagick, one row per call straight into
// the bitmap's padded rows.
bool export_pixels(Magick::Image& img, bool alpha, Bitmap& out)
{
    const size_t w = img.columns(), h = img.rows();
    if (w == 0 || h == 0 || w > size_t(std::numeric_limits<int>::max()) ||
        h > size_t(std::numeric_limits<int>::max()))
        return false;
    if (!out.reset(int(w), int(h), alpha ? PixelFormat::Bit32 : PixelFormat::Bit24))
        return false;
    const std::string map = alpha ? "BGRA" : "BGR";
    for (size_t y = 0; y < h; ++y)
        img.write(0, ssize_t(y), w, 1, map, Magick::CharPixel, out.row(int(y)));
    return true;
}

QString error_text(const char* what)
{
    return QStringLiteral("ImageMagick: %1").arg(QString::fromLocal8Bit(what));
}

}  // namespace

ImageResult decode_magick(const QByteArray& file, const char* coder)
{
    const std::string name = upper_coder(coder);
    if (!listed(kReadCoders, name))
        return ImageResult::fail(QStringLiteral("ImageMagick: coder %1 is not used for reading")
                                     .arg(QString::fromStdString(name)));
    if (file.isEmpty())
        return ImageResult::fail(QStringLiteral("ImageMagick: empty file"));
    init_magick();
    try {
        if (!complete_enough(name, file))
            return ImageResult::fail(QStringLiteral("ImageMagick: the file is cut short"));
        Magick::Blob blob(file.constData(), size_t(file.size()));
        Magick::Image img;
        // The coder is fixed before reading, so the bytes cannot choose another one.
        img.magick(name);
        img.subImage(0);
        img.subRange(1);
        try {
            img.read(blob);
        } catch (const Magick::WarningCorruptImage& w) {
            return ImageResult::fail(error_text(w.what()));  // damaged data, however readable
        } catch (const Magick::Warning&) {
            // Other warnings (unknown tags, profiles...) still leave a good picture.
        }
        if (!img.isValid() || img.columns() == 0 || img.rows() == 0)
            return ImageResult::fail(QStringLiteral("ImageMagick: no picture"));

        const MagickCore::ColorspaceType cs = img.colorSpace();
        if (cs != MagickCore::sRGBColorspace && cs != MagickCore::RGBColorspace && !is_grey(cs))
            img.colorSpace(MagickCore::sRGBColorspace);  // CMYK, Lab, YCbCr...

        PixelFormat depth = header_depth(name, file);
        if (depth == PixelFormat::Custom)
            depth = image_depth(img);

        const bool alpha = img.matte();
        ImageResult r;
        if (!export_pixels(img, alpha, r.bitmap))
            return ImageResult::fail(QStringLiteral("ImageMagick: out of memory or invalid size"));
        if (depth == PixelFormat::Bit1 && !alpha) {
            Bitmap mono;
            if (to_bilevel(r.bitmap, mono))
                r.bitmap = std::move(mono);
            else
                depth = PixelFormat::Bit24;  // the "bilevel" picture had more colours
        }
        r.depth = depth;
        return r;
    } catch (const Magick::Exception& e) {
        return ImageResult::fail(error_text(e.what()));
    } catch (const std::bad_alloc&) {
        return ImageResult::fail(QStringLiteral("ImageMagick: out of memory"));
    } catch (const std::exception& e) {
        return ImageResult::fail(error_text(e.what()));
    }
}

namespace {

Bitmap widen_indices(const Bitmap& src, PixelFormat f)
{
    Bitmap out = Bitmap::make(src.width(), src.height(), f);
    if (out.empty())
        return out;
    out.set_palette(src.palette());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.set_index(x, y, src.index_at(x, y));
    return out;
}

// The bitmap at 1 (black and white), 4 or 8 (palette), 24 or 32 bits. An indexed
// picture whose palette fits keeps its indices; others get an octree palette
// mapped to the nearest colour without dithering.
Bitmap at_depth(const Bitmap& src, int bits)
{
    switch (bits) {
    case 1: return to_indexed(src, PixelFormat::Bit1, {{0, 0, 0}, {255, 255, 255}});
    case 4:
    case 8: {
        const PixelFormat f = bits == 4 ? PixelFormat::Bit4 : PixelFormat::Bit8;
        if (src.format() == f)
            return src;
        const bool indexed = storage_bits(src.format()) <= 8;
        if (indexed && src.palette().size() <= (std::size_t(1) << bits))
            return widen_indices(src, f);
        const Bitmap rgb = src.format() == PixelFormat::Bit24 || src.format() == PixelFormat::Bit32 ? src : to_24(src);
        if (rgb.empty())
            return {};
        return to_indexed(rgb, f, octree_palette(rgb, 1 << bits));
    }
    case 32: return to_32(src);
    default: return to_24(src);
    }
}

// The depth a coder is written at for a requested depth.
int coder_bits(const std::string& coder, int bits)
{
    const int b = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits == 32 ? 32 : 24;
    if (coder == "TIFF" || coder == "TIF")
        return bits == 16 || bits == 15 ? 24 : b;
    if (coder == "PBM" || coder == "WBMP" || coder == "XBM")
        return 1;
    if (coder == "PGM")
        return b == 1 ? 1 : 24;  // the writer takes the grey level of each colour
    if (coder == "PPM" || coder == "PNM")
        return b == 1 ? 1 : 24;
    if (coder == "PCX" || coder == "DCX")
        return b == 32 ? 24 : b;  // ImageMagick writes 4-bit PCX as 8-bit with 16 colours
    if (coder == "SGI")
        return b == 32 ? 32 : 24;
    // ImageMagick cannot read back the indexed PSD it writes, and the merged picture
    // of a PSD it writes with alpha comes back with other colours: RGB only.
    if (coder == "PSD" || coder == "PSB")
        return 24;
    return b == 4 || b == 1 ? 8 : b;
}

// Builds an ImageMagick picture from a 1/4/8, 24 or 32-bit bitmap. Indexed
// bitmaps become palette pictures with their own colour map.
Magick::Image to_magick(const Bitmap& bmp)
{
    const bool alpha = bmp.format() == PixelFormat::Bit32;
    const Bitmap rgb = alpha || bmp.format() == PixelFormat::Bit24 ? bmp : to_24(bmp);
    if (rgb.empty())
        throw std::bad_alloc();
    const int n = alpha ? 4 : 3;
    const std::size_t line = std::size_t(rgb.width()) * std::size_t(n);
    std::vector<std::uint8_t> packed(line * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(packed.data() + line * std::size_t(y), rgb.row(y), line);

    Magick::Image img;
    img.read(size_t(rgb.width()), size_t(rgb.height()), alpha ? "BGRA" : "BGR", Magick::CharPixel,
             packed.data());
    img.depth(8);
    if (storage_bits(bmp.format()) > 8)
        return img;

    // Palette picture: colour map and indices set directly, pixels left as they are.
    img.modifyImage();
    MagickCore::Image* im = img.image();
    const Palette& pal = bmp.palette();
    const std::size_t entries = std::max<std::size_t>(pal.size(), 1);
    if (!MagickCore::AcquireImageColormap(im, entries))
        throw std::bad_alloc();
    for (std::size_t i = 0; i < pal.size(); ++i) {
        im->colormap[i].red = to_quantum(pal[i].r);
        im->colormap[i].green = to_quantum(pal[i].g);
        im->colormap[i].blue = to_quantum(pal[i].b);
        im->colormap[i].opacity = 0;  // opaque
    }
    MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
    bool ok = true;
    for (int y = 0; y < bmp.height() && ok; ++y) {
        MagickCore::PixelPacket* q = MagickCore::GetAuthenticPixels(im, 0, y, size_t(bmp.width()), 1, ex);
        MagickCore::IndexPacket* idx = MagickCore::GetAuthenticIndexQueue(im);
        if (!q || !idx) {
            ok = false;
            break;
        }
        for (int x = 0; x < bmp.width(); ++x) {
            const int i = std::min(bmp.index_at(x, y), int(entries) - 1);
            idx[x] = MagickCore::IndexPacket(i);
            q[x] = im->colormap[i];
        }
        ok = MagickCore::SyncAuthenticPixels(im, ex) != MagickCore::MagickFalse;
    }
    MagickCore::DestroyExceptionInfo(ex);
    if (!ok)
        throw std::bad_alloc();
    return img;
}

}  // namespace

bool encode_magick(const Bitmap& bmp, const char* coder, int bits, QByteArray& out)
{
    out.clear();
    const std::string name = upper_coder(coder);
    if (bmp.empty() || name.empty())
        return false;
    const Bitmap pic = at_depth(bmp, coder_bits(name, bits));
    if (pic.empty())
        return false;
    if (name == "TIFF" || name == "TIF")
        return encode_tiff(pic, out);
    if (!magick_can_write(name.c_str()))
        return false;
    try {
        Magick::Image img = to_magick(pic);
        img.quiet(true);
        // The PNM family writes P4 for one bit; "PNM" alone would choose by content.
        std::string out_coder = name == "PNM" ? "PPM" : name;
        if (pic.format() == PixelFormat::Bit1 && (name == "PNM" || name == "PGM" || name == "PPM"))
            out_coder = "PBM";
        Magick::Blob blob;
        img.write(&blob, out_coder);
        if (blob.length() == 0)
            return false;
        out = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
        return true;
    } catch (const Magick::Exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool magick_can_write(const char* coder)
{
    const std::string name = upper_coder(coder);
    if (!listed(kWriteCoders, name))
        return false;
    init_magick();
    try {
        return Magick::CoderInfo(name).isWritable();
    } catch (const Magick::Exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace lumtrex
