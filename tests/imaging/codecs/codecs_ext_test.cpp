// The general reader and writer (ImageMagick), TIFF, camera raw and the first
// frame of a video. Fixtures are written by ImageMagick's command-line tool from
// plain PNM pictures made here, or by FFmpeg's encoders for the videos.
#include "imaging/codecs/magick_codec.h"
#include "imaging/codecs/raw_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/codecs/video_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/video_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace lumtrex;
using namespace lumtrex::test;

namespace {

// Every Source in make_source is built at this 13 x 7 size, so each fixture and its decoded result
// are compared at the same dimensions.
constexpr int kW = 13, kH = 7;  // odd sizes, so rows carry padding

// A grey picture stored at 24 bits.
Bitmap grey_ramp(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The value wraps at 256 through the mask; for example x = 12, y = 6 gives 348 + 102 =
            // 450, and 450 & 255 = 194.
            const auto v = std::uint8_t((x * 29 + y * 17) & 255);
            // All three channels get the same byte, which is what lets to_pnm write a P5 file from
            // the red channel alone without losing anything.
            b.row(y)[3 * x] = b.row(y)[3 * x + 1] = b.row(y)[3 * x + 2] = v;
        }
    return b;
}

// 32 bits with every alpha in 128..255, so premultiplied storage loses at most
// two levels of colour.
Bitmap half_to_opaque(int w, int h)
{
    // Starts from the 32-bit test pattern and overwrites only the fourth byte of each 4-byte
    // pixel, so the colours stay as pattern() made them.
    Bitmap b = pattern(w, h, PixelFormat::Bit32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.row(y)[4 * x + 3] = std::uint8_t(128 + (x * 7 + y * 3) % 128);
    return b;
}

// The picture as a binary PNM written by hand: P5 for grey, P7 RGB_ALPHA for
// 32 bits, P6 otherwise.
QByteArray to_pnm(const Bitmap& b, bool grey)
{
    // The header type follows the bitmap's format: a 32-bit bitmap always gets the P7 header,
    // whatever `grey` says.
    const bool alpha = b.format() == PixelFormat::Bit32;
    QByteArray out;
    if (alpha)
        out = QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
                  .arg(b.width()).arg(b.height()).toLatin1();
    else
        out = QStringLiteral("%1\n%2 %3\n255\n").arg(grey ? "P5" : "P6").arg(b.width()).arg(b.height()).toLatin1();
    // Samples are read through pixel() and alpha_at(), so indexed bitmaps are written as their
    // palette colours and no row padding reaches the file.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = b.pixel(x, y);
            // A P5 sample is a single byte; red stands for the grey level, and continue skips the
            // three-byte RGB write.
            if (grey) {
                out.append(char(c.r));
                continue;
            }
            out.append(char(c.r)).append(char(c.g)).append(char(c.b));
            if (alpha)
                out.append(char(b.alpha_at(x, y)));
        }
    return out;
}

// Runs ImageMagick's convert on a PNM of `src` and returns the written file.
QByteArray convert_with_cli(const TempDir& dir, const Bitmap& src, bool grey, const QStringList& opts,
                            const QString& target)
{
    // The extension matches the header written by to_pnm (pam, pgm or ppm), so convert reads the
    // input in the same format.
    const QString in = dir.file(QStringLiteral("src.%1").arg(src.format() == PixelFormat::Bit32 ? "pam" : grey ? "pgm" : "ppm"));
    const QString out = dir.file(target);
    // An empty result on any failure lets the caller's ASSERT_FALSE(file.isEmpty()) stop that
    // case.
    if (!write_all(in, to_pnm(src, grey)))
        return {};
    QString err;
    // Standard output is not captured; standard error is kept only to explain a non-zero exit
    // status in the failure message.
    if (run(QStringLiteral("convert"), QStringList{in} + opts + QStringList{out}, nullptr, &err) != 0) {
        ADD_FAILURE() << "convert failed: " << err.toStdString();
        return {};
    }
    return read_all(out);
}

// Every pixel of `got` has the colour (and, where both have it, the alpha) of
// `want`, within `tol`. Colours of fully transparent pixels are not compared.
::testing::AssertionResult same_pixels(const Bitmap& got, const Bitmap& want, int tol = 0)
{
    // Sizes are checked first, so the pixel loop below never indexes past either bitmap.
    if (got.width() != want.width() || got.height() != want.height())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", want "
                                             << want.width() << "x" << want.height();
    // Alpha is compared only when both bitmaps are 32-bit; for any other pair the values from
    // alpha_at are ignored.
    const bool alpha = got.format() == PixelFormat::Bit32 && want.format() == PixelFormat::Bit32;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const Rgb g = got.pixel(x, y), w = want.pixel(x, y);
            const int ga = got.alpha_at(x, y), wa = want.alpha_at(x, y);
            // Each channel is checked on its own against tol; with tol = 2, a wanted 100 accepts
            // 98 to 102 and rejects 103.
            const bool colour_ok = (alpha && wa == 0) ||
                                   (std::abs(g.r - w.r) <= tol && std::abs(g.g - w.g) <= tol &&
                                    std::abs(g.b - w.b) <= tol);
            // Alpha must match exactly, even when a colour tolerance is given; the first
            // mismatching pixel is reported with both colours and alphas.
            if (!colour_ok || (alpha && ga != wa))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << int(g.r) << "," << int(g.g) << ","
                       << int(g.b) << "/" << ga << ", want " << int(w.r) << "," << int(w.g) << ","
                       << int(w.b) << "/" << wa;
        }
    return ::testing::AssertionSuccess();
}

// The kinds of source picture the tests feed to writers and readers; make_source turns each into a
// bitmap.
enum class Source { Mono, Grey, Palette16, Palette256, True24, Alpha32, HalfAlpha32 };

Bitmap make_source(Source s)
{
    switch (s) {
    case Source::Mono: return pattern(kW, kH, PixelFormat::Bit1);
    case Source::Grey: return grey_ramp(kW, kH);
    case Source::Palette16: {
        // Colours in steps of 17, so that a 4-bit colour map holds them exactly.
        Bitmap b = pattern(kW, kH, PixelFormat::Bit4);
        // The pattern's own palette is replaced by 16 entries; for example i = 3 gives (51, 204,
        // 85), since (3 * 7) % 16 = 5 and 17 * 5 = 85.
        Palette p(16);
        for (int i = 0; i < 16; ++i)
            p[std::size_t(i)] = {std::uint8_t(17 * i), std::uint8_t(255 - 17 * i), std::uint8_t(17 * ((i * 7) % 16))};
        b.set_palette(p);
        return b;
    }
    case Source::Palette256: return pattern(kW, kH, PixelFormat::Bit8);
    case Source::True24: return pattern(kW, kH, PixelFormat::Bit24);
    case Source::Alpha32: return pattern(kW, kH, PixelFormat::Bit32);
    case Source::HalfAlpha32: return half_to_opaque(kW, kH);
    }
    // Reached only for a value outside the enum, giving an empty bitmap.
    return {};
}

ImageResult decode_with(const QByteArray& bytes, const char* coder)
{
    // The string "libtiff" picks the TIFF reader; any other string is passed to decode_magick as
    // the coder name.
    return std::string(coder) == "libtiff" ? decode_tiff(bytes) : decode_magick(bytes, coder);
}

}  // namespace

// Files written by an independent writer decode to the source pixels, in the
// bitmap format and with the depth the file stores.
TEST(ExtDecode, FilesFromImageMagickDecodeToTheirPixels)
{
    struct Case {
        const char* name;
        Source src;
        QStringList opts;
        const char* target;
        const char* coder;  // "libtiff" for our TIFF reader
        // depth is the depth the file stores, as the decoder reports it, while format is the
        // bitmap it decodes to; a PGM is depth Bit8 but decodes to a Bit24 bitmap.
        PixelFormat depth;
        PixelFormat format;
        int tol;
        bool upside_down = false;  // the file's orientation tag turns its rows over
    };
    const QStringList none;
    const Case cases[] = {
        {"PBM raw", Source::Mono, none, "a.pbm", "PNM", PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"PBM plain", Source::Mono, {"-compress", "none"}, "a.pbm", "PNM", PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"PGM", Source::Grey, none, "a.pgm", "PNM", PixelFormat::Bit8, PixelFormat::Bit24, 0},
        {"PPM", Source::True24, none, "a.ppm", "PNM", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"WBMP", Source::Mono, none, "a.wbmp", "WBMP", PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"PCX true colour", Source::True24, none, "a.pcx", "PCX", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"PCX palette", Source::Palette16, {"-type", "palette"}, "a.pcx", "PCX", PixelFormat::Bit8, PixelFormat::Bit24, 0},
        {"DCX", Source::True24, none, "a.dcx", "DCX", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"SGI", Source::True24, none, "a.sgi", "SGI", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"ICO with alpha", Source::Alpha32, none, "a.ico", "ICO", PixelFormat::Bit32, PixelFormat::Bit32, 0},
        {"PSD", Source::True24, none, "a.psd", "PSD", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"TIFF bilevel min-is-black", Source::Mono, {"-type", "bilevel", "-depth", "1", "-define", "quantum:polarity=min-is-black"},
         "a.tif", "libtiff", PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"TIFF bilevel min-is-white", Source::Mono, {"-type", "bilevel", "-depth", "1", "-define", "quantum:polarity=min-is-white"},
         "a.tif", "libtiff", PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"TIFF fax G4", Source::Mono, {"-type", "bilevel", "-compress", "group4"}, "a.tif", "libtiff",
         PixelFormat::Bit1, PixelFormat::Bit1, 0},
        {"TIFF palette 4", Source::Palette16, {"-type", "palette", "-depth", "4"}, "a.tif", "libtiff",
         PixelFormat::Bit4, PixelFormat::Bit24, 0},
        {"TIFF palette 8", Source::Palette256, {"-type", "palette"}, "a.tif", "libtiff", PixelFormat::Bit8,
         PixelFormat::Bit24, 0},
        {"TIFF grey", Source::Grey, none, "a.tif", "libtiff", PixelFormat::Bit8, PixelFormat::Bit24, 0},
        {"TIFF RGB", Source::True24, none, "a.tif", "libtiff", PixelFormat::Bit24, PixelFormat::Bit24, 0},
        {"TIFF RGB tiled bottom-up", Source::True24, {"-compress", "lzw", "-define", "tiff:tile-geometry=16x16", "-orient", "bottom-left"},
         "a.tif", "libtiff", PixelFormat::Bit24, PixelFormat::Bit24, 0, true},
        {"TIFF RGBA unassociated", Source::Alpha32, {"-define", "tiff:alpha=unassociated"}, "a.tif", "libtiff",
         PixelFormat::Bit32, PixelFormat::Bit32, 0},
        {"TIFF RGBA associated", Source::HalfAlpha32, {"-define", "tiff:alpha=associated"}, "a.tif", "libtiff",
         PixelFormat::Bit32, PixelFormat::Bit32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps every case's source and output files apart.
        TempDir dir;
        const Bitmap src = make_source(c.src);
        // Only the Grey source is written as P5; every other source goes through P6 or P7.
        const QByteArray file = convert_with_cli(dir, src, c.src == Source::Grey, c.opts, c.target);
        ASSERT_FALSE(file.isEmpty());
        const ImageResult r = decode_with(file, c.coder);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_EQ(r.bitmap.format(), c.format);
        Bitmap want = src;
        // For a file whose orientation turns its rows over, the expected picture is src flipped:
        // with 7 rows, row 0 of want is src row 6. Whole strides are copied, padding included.
        if (c.upside_down)
            for (int y = 0; y < src.height(); ++y)
                std::memcpy(want.row(y), src.row(src.height() - 1 - y), src.stride());
        EXPECT_TRUE(same_pixels(r.bitmap, want, c.tol));
        // Both bilevel polarities must come back with black at index 0 and white at index 1,
        // whichever way the file stores them.
        if (c.format == PixelFormat::Bit1) {
            EXPECT_EQ(r.bitmap.palette(), (Palette{{0, 0, 0}, {255, 255, 255}}));
        }
    }
}

// Our writers at each depth: read back by our readers and, for TIFF, by
// ImageMagick's own TIFF reader as an independent check.
TEST(ExtEncode, RoundTripsKeepPixelsAndDepth)
{
    struct Case {
        const char* coder;
        int bits;
        Source src;
        // The reader can differ from the writer: PBM and PPM files are read with PNM, and a PPM
        // asked for 1 bit is written as P4 and reads back as Bit1.
        const char* read_coder;
        PixelFormat depth;
        // An empty magic, such as `any` below, skips the signature check.
        QByteArray magic;  // the file starts with these bytes
    };
    const QByteArray any;
    const Case cases[] = {
        {"PCX", 1, Source::Mono, "PCX", PixelFormat::Bit1, QByteArray("\x0a\x05\x01\x01", 4)},
        {"PCX", 4, Source::Palette16, "PCX", PixelFormat::Bit8, any},
        {"PCX", 8, Source::Palette256, "PCX", PixelFormat::Bit8, QByteArray("\x0a\x05\x01\x08", 4)},
        {"PCX", 24, Source::True24, "PCX", PixelFormat::Bit24, any},
        {"PBM", 1, Source::Mono, "PNM", PixelFormat::Bit1, "P4"},
        {"PPM", 1, Source::Mono, "PNM", PixelFormat::Bit1, "P4"},
        {"PGM", 8, Source::Grey, "PNM", PixelFormat::Bit8, "P5"},
        {"PPM", 24, Source::True24, "PNM", PixelFormat::Bit24, "P6"},
        {"SGI", 24, Source::True24, "SGI", PixelFormat::Bit24, any},
        {"SGI", 32, Source::Alpha32, "SGI", PixelFormat::Bit32, any},
        {"TIFF", 1, Source::Mono, "libtiff", PixelFormat::Bit1, any},
        {"TIFF", 4, Source::Palette16, "libtiff", PixelFormat::Bit4, any},
        {"TIFF", 8, Source::Palette256, "libtiff", PixelFormat::Bit8, any},
        {"TIFF", 16, Source::True24, "libtiff", PixelFormat::Bit24, any},
        {"TIFF", 24, Source::True24, "libtiff", PixelFormat::Bit24, any},
        {"TIFF", 32, Source::Alpha32, "libtiff", PixelFormat::Bit32, any},
        {"WBMP", 1, Source::Mono, "WBMP", PixelFormat::Bit1, any},
        {"PSD", 8, Source::Palette256, "PSD", PixelFormat::Bit24, "8BPS"},
        {"PSD", 24, Source::True24, "PSD", PixelFormat::Bit24, "8BPS"},
        {"PSD", 32, Source::True24, "PSD", PixelFormat::Bit24, "8BPS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coder) + " at " + std::to_string(c.bits));
        // TIFF goes through our own writer; any other coder must be writable by ImageMagick, and a
        // missing one is recorded as a failure without stopping the other cases.
        if (std::string(c.coder) != "TIFF" && !magick_can_write(c.coder)) {
            ADD_FAILURE() << "ImageMagick cannot write " << c.coder;
            continue;
        }
        const Bitmap src = make_source(c.src);
        QByteArray file;
        // bits is the depth asked of the writer; the depth the reader reports can differ, as for
        // PSD at 8 and 32 bits, which both read back as Bit24.
        ASSERT_TRUE(encode_magick(src, c.coder, c.bits, file));
        if (!c.magic.isEmpty()) {
            EXPECT_TRUE(file.startsWith(c.magic)) << file.left(4).toHex().toStdString();
        }
        const ImageResult r = decode_with(file, c.read_coder);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_TRUE(same_pixels(r.bitmap, src));
        // Files meant for our TIFF reader are also read by ImageMagick's TIFF coder, as an
        // independent check of what was written.
        if (std::string(c.read_coder) == "libtiff") {
            const ImageResult other = decode_magick(file, "TIFF");
            ASSERT_TRUE(other.ok()) << other.error.toStdString();
            EXPECT_TRUE(same_pixels(other.bitmap, src));
        }
    }
}

// A 1-bit bitmap with two colours of its own is written with that colour map,
// and a true-colour picture asked for 8 bits gets a palette of its colours.
TEST(ExtEncode, PalettesAreKeptOrMade)
{
    // The two palette entries are neither black nor white, so the round trip must carry the
    // bitmap's own colours rather than a default pair.
    Bitmap two = pattern(kW, kH, PixelFormat::Bit1);
    two.set_palette({{200, 30, 40}, {20, 60, 210}});
    QByteArray tif;
    ASSERT_TRUE(encode_tiff(two, tif));
    const ImageResult back = decode_tiff(tif);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.bitmap, two);

    const Bitmap photo = photo_like(64, 48);
    for (const char* coder : {"PCX", "TIFF"}) {
        SCOPED_TRACE(coder);
        QByteArray file;
        ASSERT_TRUE(encode_magick(photo, coder, 8, file));
        const ImageResult r = std::string(coder) == "TIFF" ? decode_tiff(file) : decode_magick(file, coder);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.depth, PixelFormat::Bit8);
        // Distinct decoded colours, each packed as 0xRRGGBB, are collected to show that a real
        // palette of many colours was built.
        std::set<std::uint32_t> colours;
        int far = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const Rgb g = r.bitmap.pixel(x, y), w = photo.pixel(x, y);
                colours.insert(std::uint32_t(g.r) << 16 | g.g << 8 | g.b);
                // A pixel counts as far when the summed channel error is over 48; for example
                // errors of 20, 20 and 10 add to 50 and count. The comparison adds 0 or 1.
                far += std::abs(g.r - w.r) + std::abs(g.g - w.g) + std::abs(g.b - w.b) > 48;
            }
        // At most 256 colours fit an 8-bit file, and more than 32 shows the palette was fitted to
        // the photo rather than a small fixed set.
        EXPECT_LE(colours.size(), 256u);
        EXPECT_GT(colours.size(), 32u);
        EXPECT_EQ(far, 0);
    }
}

// Empty, garbage and cut-short files give an error from every decoder.
TEST(ExtDecode, DamagedFilesAreErrors)
{
    const Bitmap src = pattern(40, 30, PixelFormat::Bit24);
    // Keeps the first half of the file, so the header survives while the pixel data is cut short.
    auto cut = [](const QByteArray& b) { return b.left(b.size() / 2); };
    auto encoded = [&](const char* coder) {
        QByteArray out;
        // The result of encode_magick is not checked; if writing fails, the empty bytes must still
        // be rejected by the decoder.
        encode_magick(src, coder, 24, out);
        return out;
    };
    QByteArray garbage(3000, '\0');
    // Bytes follow (i * 131 + 7) & 255, so the same garbage is used on every run: 7, 138, 13 and
    // so on.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 255);

    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<ImageResult(const QByteArray&)> decode;
    };
    // Captures the coder string literal, so each case holds a decoder fixed to one coder.
    auto magick = [](const char* coder) {
        return [coder](const QByteArray& b) { return decode_magick(b, coder); };
    };
    const Case cases[] = {
        {"empty PCX", {}, magick("PCX")},
        {"garbage PCX", garbage, magick("PCX")},
        {"cut PCX", cut(encoded("PCX")), magick("PCX")},
        {"cut PPM", cut(encoded("PPM")), magick("PNM")},
        {"cut SGI", cut(encoded("SGI")), magick("SGI")},
        {"garbage ICO", garbage, magick("ICO")},
        {"garbage PSD", garbage, magick("PSD")},
        {"empty TIFF", {}, decode_tiff},
        {"garbage TIFF", garbage, decode_tiff},
        {"cut TIFF", cut(encoded("TIFF")), decode_tiff},
        {"TIFF header only", cut(encoded("TIFF")).left(8), decode_tiff},
        {"empty raw", {}, decode_raw},
        {"garbage raw", garbage, decode_raw},
        {"TIFF as raw", encoded("TIFF"), decode_raw},
    };
    // Every failure must come with error text and an empty bitmap, for each decoder alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult r = c.decode(c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.bitmap.empty());
    }
}

// The coder is never taken from the data: scripts and other formats handed to a
// coder are refused, and script coders are not used at all.
TEST(ExtDecode, ContentCannotChooseTheCoder)
{
    const QByteArray svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                           "height=\"8\"><rect width=\"8\" height=\"8\" fill=\"red\"/></svg>";
    // SVG and MVG text describe a drawing; no raster coder may accept them, and their own coders
    // must be refused too.
    const QByteArray mvg = "push graphic-context\nviewbox 0 0 8 8\nfill red\nrectangle 0,0 8,8\npop graphic-context\n";
    QByteArray ppm;
    ASSERT_TRUE(encode_magick(pattern(8, 8, PixelFormat::Bit24), "PPM", 24, ppm));
    QByteArray tif;
    ASSERT_TRUE(encode_tiff(pattern(8, 8, PixelFormat::Bit24), tif));

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* coder;
    };
    const Case cases[] = {
        {"SVG as PCX", svg, "PCX"},   {"MVG as PCX", mvg, "PCX"},   {"MVG as ICO", mvg, "ICO"},
        {"PPM as PCX", ppm, "PCX"},   {"TIFF as SGI", tif, "SGI"},  {"SVG coder", svg, "SVG"},
        {"MVG coder", mvg, "MVG"},    {"MSL coder", svg, "MSL"},    {"text coder", mvg, "TXT"},
        {"URL coder", mvg, "URL"},    {"coder with a path", ppm, "PPM:/etc/passwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode_magick(c.bytes, c.coder).ok());
    }
    // The same PPM bytes succeed under their own coder, so each refusal above comes from the coder
    // choice and not from damaged bytes.
    EXPECT_TRUE(decode_magick(ppm, "PNM").ok());  // the same bytes with their own coder
    // A coder name carrying a colon and extra text is not accepted for writing either.
    EXPECT_FALSE(magick_can_write("MVG:x"));
}

// Headers that claim enormous pictures are refused without allocating them.
TEST(ExtDecode, HugeDimensionsAreRefused)
{
    // Header fields are placed at their PCX offsets: manufacturer, version, run-length encoding
    // and 8 bits per plane, three planes at offset 65, bytes per line and palette type; only 64
    // bytes follow the 128-byte header.
    QByteArray pcx(128 + 64, '\0');
    pcx[0] = 0x0a, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3;
    pcx[8] = pcx[9] = pcx[10] = pcx[11] = char(0xfe);  // xmax = ymax = 65534
    pcx[66] = char(0xff), pcx[67] = char(0xff);        // bytes per line
    pcx[68] = 1;

    QByteArray tif;
    ASSERT_TRUE(encode_tiff(pattern(4, 4, PixelFormat::Bit24), tif));
    // Patch width and length (the first two entries of the only directory) to 10^9.
    const int ifd = int(std::uint8_t(tif[4]) | std::uint8_t(tif[5]) << 8 | std::uint8_t(tif[6]) << 16);
    for (int entry = 0; entry < 2; ++entry) {
        // Entries are 12 bytes each after the directory's 2-byte count: tag, type, count, then the
        // value at offset 8.
        const int at = ifd + 2 + 12 * entry;
        tif[at + 2] = 4;  // type LONG
        const std::uint32_t v = 1000000000u;
        for (int i = 0; i < 4; ++i)
            tif[at + 8 + i] = char((v >> (8 * i)) & 255);
    }

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* coder;
    };
    const Case cases[] = {
        {"PCX 65535 square", pcx, "PCX"},
        {"PPM 60000 square", QByteArray("P6\n60000 60000\n255\n") + QByteArray(64, 'x'), "PNM"},
        {"TIFF 10^9 square", tif, "libtiff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult r = decode_with(c.bytes, c.coder);
        EXPECT_FALSE(r.ok());
        // A refused header must also leave the bitmap empty.
        EXPECT_TRUE(r.bitmap.empty());
    }
}

namespace {

// Writes a short video of solid frames, one per colour, with FFmpeg's encoders.
bool write_video(const QString& path, const char* muxer, AVCodecID id, int w, int h, const std::vector<Rgb>& colours)
{
    // Frame i gets colours[i], so the clip has one frame per colour.
    return write_test_video(path, muxer, id, w, h, int(colours.size()), [&](int i) { return colours[std::size_t(i)]; });
}

// Three well-separated colours, so a frame other than the first could not pass the colour check.
const std::vector<Rgb> kRedGreenBlue = {{200, 40, 30}, {30, 190, 50}, {20, 40, 210}};

}  // namespace

TEST(VideoFrame, FirstFrameHasTheVideoSizeAndColour)
{
    struct Case {
        const char* file;
        const char* muxer;
        AVCodecID codec;
    };
    const Case cases[] = {
        {"clip.avi", "avi", AV_CODEC_ID_MJPEG},
        {"clip.mpg", "mpeg", AV_CODEC_ID_MPEG1VIDEO},
        {"片段 -1.mpeg", "mpeg", AV_CODEC_ID_MPEG1VIDEO},  // blanks, Chinese and a dash in the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const QString path = dir.file(QString::fromUtf8(c.file));
        ASSERT_TRUE(write_video(path, c.muxer, c.codec, 34, 18, kRedGreenBlue));
        const ImageResult r = decode_video_first_frame(path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.bitmap.format(), PixelFormat::Bit24);
        EXPECT_EQ(r.depth, PixelFormat::Bit24);
        EXPECT_EQ(r.bitmap.width(), 34);
        EXPECT_EQ(r.bitmap.height(), 18);
        Bitmap want = Bitmap::make(34, 18, PixelFormat::Bit24);
        want.fill(kRedGreenBlue[0]);
        // A tolerance of 12 per channel leaves room for lossy MJPEG and MPEG-1 encoding while
        // still telling the first colour from the other two.
        EXPECT_TRUE(same_pixels(r.bitmap, want, 12));
    }
}

// Only a local video file is opened: a missing file, other data and lists that
// name further files are errors.
TEST(VideoFrame, AnythingButAVideoIsAnError)
{
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.avi"));
    ASSERT_TRUE(write_video(clip, "avi", AV_CODEC_ID_MJPEG, 16, 16, kRedGreenBlue));
    ASSERT_TRUE(pattern(8, 8, PixelFormat::Bit24).wrap().save(dir.file(QStringLiteral("p.png")), "PNG"));
    struct Case {
        const char* name;
        QByteArray bytes;  // written as the file; null: the file does not exist
    };
    const Case cases[] = {
        {"missing", QByteArray()},
        {"empty", QByteArray("")},
        {"text", QByteArray("just some words, not a video\n")},
        {"picture", read_all(dir.file(QStringLiteral("p.png")))},
        {"concat list", QByteArray("ffconcat version 1.0\nfile 'clip.avi'\n")},
        {"playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + clip.toUtf8() + "\n#EXT-X-ENDLIST\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is written under a .avi name, so the file name cannot make non-video content
        // pass.
        const QString path = dir.file(QStringLiteral("v%1.avi").arg(n++));
        // A null array leaves the file unwritten, for the missing case; QByteArray("") is not
        // null, so it writes an empty file.
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(write_all(path, c.bytes));
        }
        const ImageResult r = decode_video_first_frame(path);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(decode_video_first_frame(dir.path()).ok());  // a folder
    // The real clip still opens, showing that the refusals above come from the content of each
    // file.
    EXPECT_TRUE(decode_video_first_frame(clip).ok());
}
