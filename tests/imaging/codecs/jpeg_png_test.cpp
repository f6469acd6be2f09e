/*
 * Tests the JPEG and PNG codecs by encoding generated bitmaps and decoding them again, then
 * comparing size, format, depth and either mean colours (JPEG) or exact pixels and alpha (PNG).
 * The JPEG tests decode at both JpegScale::Full and JpegScale::EighthFast. They also decode grey
 * and CMYK files made by Qt or ImageMagick, and files that are cut short or carry a forged frame
 * size. The PNG tests also write files sample by sample through libpng with RawPng and
 * write_raw_png. They patch IHDR with a recomputed CRC to claim sizes the data cannot hold. The
 * damage tests require ok() and an empty error string to agree, so every refusal must come with a
 * message.
 */
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/png_codec.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace lumtrex {
namespace {

using test::pattern;
using test::photo_like;

// Per-channel averages kept as doubles, so lossy decodes can be compared as a whole rather than
// pixel by pixel.
struct Mean {
    double r = 0, g = 0, b = 0;
};

// Adds every pixel's channels as read through pixel(), then divides each sum by the pixel count.
Mean mean_colour(const Bitmap& bmp)
{
    Mean m;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const Rgb c = bmp.pixel(x, y);
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
        }
    // Converting the width to double first keeps the product out of int arithmetic.
    const double n = double(bmp.width()) * bmp.height();
    return {m.r / n, m.g / n, m.b / n};
}

// The tolerance applies to each channel mean on its own, in 0..255 units.
void expect_mean_near(const Bitmap& got, const Bitmap& want, double tolerance)
{
    const Mean a = mean_colour(got), b = mean_colour(want);
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
}

// Left half one colour, right half another: a swapped channel order shows at once.
Bitmap two_colours(int w, int h, Rgb left, Rgb right)
{
    // Each three-byte pixel is written blue first, then green, then red, which is the layout
    // pixel() is expected to read back as kRed and kBlue.
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Columns 0..w/2-1 take the left colour; for w = 64 that is columns 0..31.
            const Rgb c = x < w / 2 ? left : right;
            b.row(y)[3 * x] = c.b;
            b.row(y)[3 * x + 1] = c.g;
            b.row(y)[3 * x + 2] = c.r;
        }
    return b;
}

// Indexed pictures smooth enough for a lossy round trip to keep their mean.
Bitmap grey_ramp(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit8);  // grey palette
    // Index climbs from 0 at x = 0 to 255 at x = w-1; for w = 40, x = 20 gives 20*255/39 = 130.
    // Needs w of at least 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.set_index(x, y, x * 255 / (w - 1));
    return b;
}

Bitmap blocks_1bit(int w, int h)
{
    // Checkerboard of 8x8 squares: (x/8 + y/8) & 1 is 0 for (0..7, 0..7) and 1 for (8..15, 0..7).
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.set_index(x, y, (x / 8 + y / 8) & 1);
    return b;
}

// Absolute tolerance on integer channels, checked for each channel separately.
void expect_colour_near(Rgb got, Rgb want, int tolerance)
{
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

// A failed encode is recorded as a non-fatal failure, and out is returned as encode_jpeg left it,
// so callers check that it is not empty.
QByteArray jpeg_of(const Bitmap& b, int quality = 90)
{
    QByteArray out;
    EXPECT_TRUE(encode_jpeg(b, quality, out));
    return out;
}

// Number of colour components in the frame header (SOF0..SOF2), 0 if none.
int jpeg_components(const QByteArray& f)
{
    // Starts past the 2-byte start-of-image marker. In an SOF0..SOF2 segment, the 0xFF and marker
    // byte are followed by length (2), precision (1), height (2) and width (2), so the component
    // count sits 9 bytes after the 0xFF.
    for (int i = 2; i + 9 < f.size(); ++i)
        if (uchar(f[i]) == 0xff && uchar(f[i + 1]) >= 0xc0 && uchar(f[i + 1]) <= 0xc2)
            return uchar(f[i + 9]);
    return 0;
}

// Each channel differs widely between the two colours (200/30, 40/160, 90/220), so swapped
// channels move the means far beyond the tolerances used.
const Rgb kRed{200, 40, 90};
const Rgb kBlue{30, 160, 220};

// ------------------------------------------------------------------ JPEG

TEST(Jpeg, RoundTripKeepsSizeAndColourAtBothScales)
{
    struct Case {
        const char* name;
        Bitmap picture;
    };
    const Case cases[] = {
        // Whole 8x8 blocks, so that the 1/8 picture's mean is the picture's mean.
        {"photo 24-bit", photo_like(40, 24)},
        {"two colours", two_colours(64, 16, kRed, kBlue)},
        {"8-bit grey palette", grey_ramp(40, 24)},
        {"1-bit blocks", blocks_1bit(48, 16)},
        {"16-bit", to_hicolor(photo_like(40, 24), PixelFormat::Bit16)},
        {"32-bit", to_32(photo_like(40, 24))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is encoded at quality 90 and compared with its to_24 conversion, because the
        // decoder is expected to give Bit24 whatever the input depth was.
        const QByteArray file = jpeg_of(c.picture);
        ASSERT_FALSE(file.isEmpty());
        const Bitmap want = to_24(c.picture);

        const ImageResult full = decode_jpeg(file);
        ASSERT_TRUE(full.ok()) << full.error.toStdString();
        EXPECT_EQ(full.bitmap.format(), PixelFormat::Bit24);
        EXPECT_EQ(full.depth, PixelFormat::Bit24);
        EXPECT_EQ(full.bitmap.width(), c.picture.width());
        EXPECT_EQ(full.bitmap.height(), c.picture.height());
        // The tolerance is 4 at full scale; the one-eighth decode below is allowed 5.
        expect_mean_near(full.bitmap, want, 4);

        const ImageResult eighth = decode_jpeg(file, JpegScale::EighthFast);
        ASSERT_TRUE(eighth.ok()) << eighth.error.toStdString();
        EXPECT_EQ(eighth.bitmap.format(), PixelFormat::Bit24);
        expect_mean_near(eighth.bitmap, want, 5);
    }
}

TEST(Jpeg, ChannelOrderSurvivesBothScales)
{
    // Quality 95 keeps each flat half close to its colour within 3.
    const QByteArray file = jpeg_of(two_colours(64, 16, kRed, kBlue), 95);
    const ImageResult full = decode_jpeg(file);
    ASSERT_TRUE(full.ok());
    // (8,8) and (56,8) lie well inside each 32-column half, away from the boundary at x = 32.
    expect_colour_near(full.bitmap.pixel(8, 8), kRed, 3);
    expect_colour_near(full.bitmap.pixel(56, 8), kBlue, 3);
    const ImageResult eighth = decode_jpeg(file, JpegScale::EighthFast);
    ASSERT_TRUE(eighth.ok());
    // 64 / 8 = 8 columns. Pixels 1 and 6 cover source columns 8..15 and 48..55, so each lies
    // within one half.
    ASSERT_EQ(eighth.bitmap.width(), 8);
    expect_colour_near(eighth.bitmap.pixel(1, 1), kRed, 4);
    expect_colour_near(eighth.bitmap.pixel(6, 1), kBlue, 4);
}

TEST(Jpeg, EighthScaleRoundsSizeUp)
{
    struct Case {
        int w, h, want_w, want_h;
    };
    // Expected sizes are each dimension divided by 8 and rounded up: 65 gives 9, 49 gives 7, 7
    // gives 1, 17 gives 3, 100 gives 13.
    const Case cases[] = {{64, 48, 8, 6}, {65, 49, 9, 7}, {7, 3, 1, 1}, {1, 1, 1, 1}, {17, 100, 3, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const ImageResult r = decode_jpeg(jpeg_of(photo_like(c.w, c.h)), JpegScale::EighthFast);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.bitmap.width(), c.want_w);
        EXPECT_EQ(r.bitmap.height(), c.want_h);
    }
}

TEST(Jpeg, GreyFileDecodesToTrueColour)
{
    // A Qt Grayscale8 image saved as JPG gives a single-component frame, which jpeg_components
    // confirms before decoding.
    QImage grey(20, 10, QImage::Format_Grayscale8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            grey.scanLine(y)[x] = uchar(x * 12);
    QByteArray file;
    QBuffer buf(&file);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grey.save(&buf, "JPG", 95));
    ASSERT_EQ(jpeg_components(file), 1);

    const ImageResult r = decode_jpeg(file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bitmap.format(), PixelFormat::Bit24);
    // Every third column is checked: equal channels show the grey was spread to all three, and the
    // value must stay within 4 of x*12.
    for (int x = 0; x < 20; x += 3) {
        const Rgb c = r.bitmap.pixel(x, 5);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        EXPECT_NEAR(c.r, x * 12, 4);
    }
}

TEST(Jpeg, CmykFileDecodesToItsColours)
{
    test::TempDir dir;
    QByteArray png;
    ASSERT_TRUE(encode_png(two_colours(32, 16, kRed, kBlue), png));
    ASSERT_TRUE(test::write_all(dir.file("in.png"), png));
    // ImageMagick's convert turns the PNG into a four-component CMYK JPEG. A nonzero exit status
    // skips the test rather than failing it.
    if (test::run(QStringLiteral("convert"), {dir.file("in.png"), QStringLiteral("-colorspace"),
                                              QStringLiteral("CMYK"), QStringLiteral("-quality"),
                                              QStringLiteral("98"), dir.file("cmyk.jpg")}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not available";
    const QByteArray file = test::read_all(dir.file("cmyk.jpg"));
    ASSERT_EQ(jpeg_components(file), 4);

    // Samples at a quarter and three quarters of the decoded width fall inside each half at either
    // scale.
    for (JpegScale scale : {JpegScale::Full, JpegScale::EighthFast}) {
        const ImageResult r = decode_jpeg(file, scale);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.bitmap.format(), PixelFormat::Bit24);
        const int w = r.bitmap.width();
        expect_colour_near(r.bitmap.pixel(w / 4, r.bitmap.height() / 2), kRed, 6);
        expect_colour_near(r.bitmap.pixel(w * 3 / 4, r.bitmap.height() / 2), kBlue, 6);
    }
}

// Sets the size in the frame header (SOF0) of a baseline file.
QByteArray with_frame_size(QByteArray f, int w, int h)
{
    // Finds the first 0xFF 0xC0 and overwrites height (offsets 5..6) and width (7..8) big-endian,
    // keeping only the low 16 bits. Files without SOF0 are reported and returned unchanged.
    for (int i = 2; i + 8 < f.size(); ++i)
        if (uchar(f[i]) == 0xff && uchar(f[i + 1]) == 0xc0) {
            f[i + 5] = char(h >> 8);
            f[i + 6] = char(h & 0xff);
            f[i + 7] = char(w >> 8);
            f[i + 8] = char(w & 0xff);
            return f;
        }
    ADD_FAILURE() << "no SOF0 marker";
    return f;
}

// Uses Qt's writer in progressive mode at quality 90, so the file has several scans for the
// cut-between-scans cases.
QByteArray progressive_jpeg(const Bitmap& b)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(b.wrap()));
    return out;
}

// The file up to (not including) its n-th start-of-scan marker.
QByteArray before_scan(const QByteArray& f, int n)
{
    // Each search starts one byte past the previous hit, so the loop finds the n-th 0xFF 0xDA.
    // before_scan(progressive, 4) keeps the first three scans. With fewer scans the whole file is
    // returned after a failure is recorded.
    int at = -1;
    for (int i = 0; i < n; ++i) {
        at = f.indexOf(QByteArray("\xff\xda"), at + 1);
        if (at < 0) {
            ADD_FAILURE() << "fewer than " << n << " scans";
            return f;
        }
    }
    return f.left(at);
}

TEST(Jpeg, DamagedFilesGiveErrors)
{
    const QByteArray good = jpeg_of(photo_like(64, 64));
    // The baseline file must end in EOI, so dropping two bytes below removes exactly that marker.
    ASSERT_EQ(good.right(2), QByteArray("\xff\xd9"));
    const QByteArray progressive = progressive_jpeg(photo_like(64, 64));
    // The intact progressive file must decode before its damaged copies mean anything.
    ASSERT_TRUE(decode_jpeg(progressive).ok());
    struct Case {
        const char* name;
        QByteArray file;
        bool decodes;
        // When false, only the full-scale decode is tried.
        bool try_eighth;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, true},
        {"garbage", QByteArray("this is not a picture at all, just words").repeated(20), false, true},
        {"start marker only", good.left(2), false, true},
        {"cut in the header", good.left(100), false, true},
        {"cut in the scan", good.left(good.size() / 2), false, true},
        {"cut just before the end", good.left(good.size() - 40), false, true},
        {"cut in the scan, end marker appended", good.left(good.size() / 2) + "\xff\xd9", false, true},
        {"progressive, cut in a scan, end marker appended",
         progressive.left(progressive.size() * 2 / 3) + "\xff\xd9", false, true},
        // The pixels are all there; only the end marker is missing.
        {"no end marker", good.left(good.size() - 2), true, true},
        // Later scans missing: libjpeg itself says nothing and leaves their detail out.
        {"progressive, cut between scans", before_scan(progressive, 4), false, true},
        {"progressive, cut in a scan", progressive.left(progressive.size() * 2 / 3), false, true},
        {"progressive, no end marker", progressive.left(progressive.size() - 2), true, true},
        // Refused before anything is allocated (the 1/8 size would be allowed).
        {"65000 x 65000 in the header", with_frame_size(good, 65000, 65000), false, false},
    };
    // For each case and each allowed scale, success and an empty error must both match decodes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (JpegScale scale : {JpegScale::Full, JpegScale::EighthFast}) {
            if (scale == JpegScale::EighthFast && !c.try_eighth)
                continue;
            const ImageResult r = decode_jpeg(c.file, scale);
            EXPECT_EQ(r.ok(), c.decodes);
            EXPECT_EQ(r.error.isEmpty(), c.decodes) << r.error.toStdString();
        }
    }
}

// A small file cannot hold a giant picture: it is refused from its header, before
// the picture is allocated; a flat picture that really is large still opens.
TEST(Jpeg, SizeBeyondTheDataIsRefusedFromTheHeader)
{
    // The 16x16 file is under 1500 bytes. Its header is then made to claim 30000x30000 and
    // 4000x3000, and both must be refused with "larger than its data".
    const QByteArray small = jpeg_of(photo_like(16, 16));
    ASSERT_LT(small.size(), 1500);
    for (const QByteArray& f : {with_frame_size(small, 30000, 30000), with_frame_size(small, 4000, 3000)}) {
        const ImageResult r = decode_jpeg(f);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QStringLiteral("larger than its data"))) << r.error.toStdString();
    }
    // A 2048x2048 white picture at quality 50 gives a very small file for a real size. It must
    // still decode, so the header check cannot refuse pictures that compress this well.
    Bitmap white = Bitmap::make(2048, 2048, PixelFormat::Bit24);
    std::memset(white.data(), 255, white.size_bytes());
    const QByteArray flat = jpeg_of(white, 50);
    const ImageResult r = decode_jpeg(flat);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.bitmap.width(), 2048);
}

TEST(Jpeg, EncodeRefusesEmptyPicture)
{
    // out is filled beforehand so the test can see that a refused encode leaves it unchanged.
    QByteArray out("untouched");
    EXPECT_FALSE(encode_jpeg(Bitmap(), 80, out));
    EXPECT_EQ(out, QByteArray("untouched"));
}

// ------------------------------------------------------------------ PNG

void expect_same_pixels(const Bitmap& got, const Bitmap& want)
{
    // ASSERT here returns only from the helper, so a check stops at the first mismatch in colour
    // or alpha.
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << "at " << x << "," << y;
            ASSERT_EQ(got.alpha_at(x, y), want.alpha_at(x, y)) << "at " << x << "," << y;
        }
}

TEST(Png, RoundTripIsExactAtEveryDepth)
{
    struct Case {
        PixelFormat in, out;
    };
    // 15- and 16-bit inputs come back as 24-bit; every other depth keeps its format.
    const Case cases[] = {
        {PixelFormat::Bit1, PixelFormat::Bit1},   {PixelFormat::Bit4, PixelFormat::Bit4},
        {PixelFormat::Bit8, PixelFormat::Bit8},   {PixelFormat::Bit15, PixelFormat::Bit24},
        {PixelFormat::Bit16, PixelFormat::Bit24}, {PixelFormat::Bit24, PixelFormat::Bit24},
        {PixelFormat::Bit32, PixelFormat::Bit32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in));
        const Bitmap src = pattern(13, 7, c.in);  // odd width: packing and row padding
        QByteArray file;
        ASSERT_TRUE(encode_png(src, file));
        const ImageResult r = decode_png(file);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.bitmap.format(), c.out);
        EXPECT_EQ(r.depth, c.out);
        expect_same_pixels(r.bitmap, src);
        // For indexed formats whose depth is unchanged, the indices along row 3 must match as
        // well, so the palette order is preserved, not just the colours.
        if (c.in == c.out && storage_bits(c.in) <= 8) {
            for (int x = 0; x < 13; ++x)
                EXPECT_EQ(r.bitmap.index_at(x, 3), src.index_at(x, 3));
        }
    }
}

TEST(Png, IndexPastPaletteEndStillWritesValidFile)
{
    // The pattern uses indices up to 255 against a two-entry palette. Encoding must still succeed,
    // and decoding must give back the same pixel() colours and alpha.
    Bitmap src = pattern(9, 4, PixelFormat::Bit8);
    src.set_palette({{1, 2, 3}, {4, 5, 6}});  // pixels use indices up to 255
    QByteArray file;
    ASSERT_TRUE(encode_png(src, file));
    const ImageResult r = decode_png(file);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    expect_same_pixels(r.bitmap, src);
}

TEST(Png, UnusedAlphaIsWrittenOpaque)
{
    // Byte 3 of each four-byte pixel is zeroed everywhere. The decoded alpha must then be 255 at
    // every pixel, while the colours still match.
    Bitmap src = pattern(6, 5, PixelFormat::Bit32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.row(y)[4 * x + 3] = 0;
    QByteArray file;
    ASSERT_TRUE(encode_png(src, file));
    const ImageResult r = decode_png(file);
    ASSERT_TRUE(r.ok());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(r.bitmap.pixel(x, y), src.pixel(x, y));
            EXPECT_EQ(r.bitmap.alpha_at(x, y), 255);
        }
}

// A PNG written sample by sample, for the layouts our own writer never makes.
struct RawPng {
    const char* name;
    int w, h, bit_depth, color_type;
    bool interlaced;
    // Returns the channel values of one pixel in PNG order, such as grey, grey+alpha, R,G,B, or a
    // palette index.
    std::function<std::vector<int>(int x, int y)> samples;  // the channels of one pixel
    std::vector<png_color> plte;
    // One alpha value per palette entry from index 0; entries past its end stay opaque.
    std::vector<png_byte> trns_alpha;  // palette transparency
    // When true, key is written as the tRNS colour that marks fully transparent pixels.
    bool trns_key = false;
    png_color_16 key{};
    PixelFormat want_format;
    std::function<Rgb(int x, int y)> want_colour;
    // By default every pixel is expected to be opaque.
    std::function<int(int x, int y)> want_alpha = [](int, int) { return 255; };
};

QByteArray write_raw_png(const RawPng& p)
{
    QByteArray out;
    // Runs with libpng's default error handling; output goes through a write callback into out.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep d, png_size_t n) {
            // The callback captures nothing, so it converts to the plain function pointer libpng
            // needs, and it recovers the buffer from the io pointer.
            static_cast<QByteArray*>(png_get_io_ptr(s))->append(reinterpret_cast<const char*>(d), qsizetype(n));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(p.w), png_uint_32(p.h), p.bit_depth, p.color_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p.plte.empty())
        png_set_PLTE(png, info, p.plte.data(), int(p.plte.size()));
    if (!p.trns_alpha.empty())
        png_set_tRNS(png, info, p.trns_alpha.data(), int(p.trns_alpha.size()), nullptr);
    if (p.trns_key)
        png_set_tRNS(png, info, nullptr, 0, &p.key);
    png_write_info(png, info);
    // One vector per row. rows is never resized after this, so the pointers collected in ptrs stay
    // valid until png_write_image.
    std::vector<std::vector<png_byte>> rows(std::size_t(p.h));
    std::vector<png_bytep> ptrs;
    for (int y = 0; y < p.h; ++y) {
        std::vector<png_byte>& row = rows[std::size_t(y)];
        // Sub-byte depths pack samples from the high bits down. At depth 2, the first sample
        // shifts by 6 and the next by 4. Each row restarts at a fresh byte, with unused low bits
        // left at zero.
        int bit = 0;
        for (int x = 0; x < p.w; ++x)
            for (int v : p.samples(x, y)) {
                // 16-bit samples are stored big-endian, high byte first.
                if (p.bit_depth == 16) {
                    row.push_back(png_byte(v >> 8));
                    row.push_back(png_byte(v & 0xff));
                } else if (p.bit_depth == 8) {
                    row.push_back(png_byte(v));
                } else {
                    if (bit % 8 == 0)
                        row.push_back(0);
                    row.back() = png_byte(row.back() | (v << (8 - p.bit_depth - bit % 8)));
                    bit += p.bit_depth;
                }
            }
        ptrs.push_back(row.data());
    }
    // Makes png_write_image emit all Adam7 passes from the full rows for the interlaced cases; it
    // has no effect otherwise.
    png_set_interlace_handling(png);
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Rgb grey(int v) { return {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}; }

TEST(Png, DecodesEveryLayoutToTheMatchingFormat)
{
    const std::vector<png_color> four = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}};
    auto plte_rgb = [&](int i) { return Rgb{four[std::size_t(i)].red, four[std::size_t(i)].green, four[std::size_t(i)].blue}; };
    // The expected results encode the decoder's conversions. 4-bit grey widens to 8 bits by *17
    // (15 gives 255). 16-bit samples keep their high byte (x=1, y=0: 9077 >> 8 = 35). Grey with
    // alpha, palette tRNS and a colour key all become Bit32. A 2-bit palette becomes Bit4.
    const RawPng cases[] = {
        {"1-bit grey", 11, 3, 1, PNG_COLOR_TYPE_GRAY, false,
         [](int x, int y) { return std::vector<int>{(x + y) & 1}; }, {}, {}, false, {},
         PixelFormat::Bit1, [](int x, int y) { return grey((x + y) & 1 ? 255 : 0); }},
        {"2-bit palette", 7, 3, 2, PNG_COLOR_TYPE_PALETTE, false,
         [](int x, int y) { return std::vector<int>{(x + y) % 4}; }, four, {}, false, {},
         PixelFormat::Bit4, [&](int x, int y) { return plte_rgb((x + y) % 4); }},
        {"4-bit grey", 5, 3, 4, PNG_COLOR_TYPE_GRAY, false,
         [](int x, int y) { return std::vector<int>{(x * 3 + y) % 16}; }, {}, {}, false, {},
         PixelFormat::Bit8, [](int x, int y) { return grey((x * 3 + y) % 16 * 17); }},
        {"16-bit grey", 5, 3, 16, PNG_COLOR_TYPE_GRAY, false,
         [](int x, int y) { return std::vector<int>{x * 9000 + y * 300 + 77}; }, {}, {}, false, {},
         PixelFormat::Bit8, [](int x, int y) { return grey((x * 9000 + y * 300 + 77) >> 8); }},
        {"16-bit RGB", 5, 3, 16, PNG_COLOR_TYPE_RGB, false,
         [](int x, int y) { return std::vector<int>{x * 10000, y * 20000, 65535 - x * 5000}; }, {}, {}, false, {},
         PixelFormat::Bit24,
         [](int x, int y) {
             // For x = 4: red 40000 >> 8 = 156 and blue 45535 >> 8 = 177.
             return Rgb{std::uint8_t(x * 10000 >> 8), std::uint8_t(y * 20000 >> 8), std::uint8_t((65535 - x * 5000) >> 8)};
         }},
        {"grey with alpha", 5, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false,
         [](int x, int y) { return std::vector<int>{x * 50, y * 100}; }, {}, {}, false, {},
         PixelFormat::Bit32, [](int x, int) { return grey(x * 50); }, [](int, int y) { return y * 100; }},
        {"palette with transparency", 5, 3, 8, PNG_COLOR_TYPE_PALETTE, false,
         [](int x, int) { return std::vector<int>{x % 3}; }, four, {0, 128}, false, {},
         PixelFormat::Bit32, [&](int x, int) { return plte_rgb(x % 3); },
         [](int x, int) { return x % 3 == 0 ? 0 : x % 3 == 1 ? 128 : 255; }},
        {"RGB with a transparent colour", 5, 3, 8, PNG_COLOR_TYPE_RGB, false,
         [](int x, int y) { return x == 0 ? std::vector<int>{10, 20, 30} : std::vector<int>{x * 40, y * 60, 7}; },
         {}, {}, true, png_color_16{0, 10, 20, 30, 0},
         PixelFormat::Bit32,
         [](int x, int y) { return x == 0 ? Rgb{10, 20, 30} : Rgb{std::uint8_t(x * 40), std::uint8_t(y * 60), 7}; },
         [](int x, int) { return x == 0 ? 0 : 255; }},
        {"interlaced RGB", 9, 9, 8, PNG_COLOR_TYPE_RGB, true,
         [](int x, int y) { return std::vector<int>{x * 28, y * 28, (x * y) & 255}; }, {}, {}, false, {},
         PixelFormat::Bit24,
         [](int x, int y) { return Rgb{std::uint8_t(x * 28), std::uint8_t(y * 28), std::uint8_t((x * y) & 255)}; }},
        {"interlaced 1-bit palette", 13, 9, 1, PNG_COLOR_TYPE_PALETTE, true,
         [](int x, int y) { return std::vector<int>{(x * y) & 1}; }, {{7, 8, 9}, {200, 100, 50}}, {}, false, {},
         PixelFormat::Bit1, [](int x, int y) { return (x * y) & 1 ? Rgb{200, 100, 50} : Rgb{7, 8, 9}; }},
    };
    for (const RawPng& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult r = decode_png(write_raw_png(c));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.bitmap.format(), c.want_format);
        EXPECT_EQ(r.depth, c.want_format);
        ASSERT_EQ(r.bitmap.width(), c.w);
        ASSERT_EQ(r.bitmap.height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                ASSERT_EQ(r.bitmap.pixel(x, y), c.want_colour(x, y)) << "at " << x << "," << y;
                ASSERT_EQ(r.bitmap.alpha_at(x, y), c.want_alpha(x, y)) << "at " << x << "," << y;
            }
    }
}

// Offset of a chunk's type field, or -1.
int chunk_at(const QByteArray& f, const char* type) { return int(f.indexOf(type)); }

// Rewrites the size in IHDR and its checksum.
QByteArray with_png_size(QByteArray f, quint32 w, quint32 h)
{
    // t is the offset of the chunk type. The width follows at t+4 and the height at t+8, both
    // big-endian.
    const int t = chunk_at(f, "IHDR");
    for (int i = 0; i < 4; ++i) {
        f[t + 4 + i] = char(w >> (24 - 8 * i));
        f[t + 8 + i] = char(h >> (24 - 8 * i));
    }
    // The CRC covers the 4-byte type plus 13 data bytes, 17 in all, and is stored right after them
    // at t+17.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(f.constData() + t), 17);
    for (int i = 0; i < 4; ++i)
        f[t + 17 + i] = char(crc >> (24 - 8 * i));
    return f;
}

TEST(Png, DamagedFilesGiveErrors)
{
    QByteArray good;
    ASSERT_TRUE(encode_png(photo_like(32, 32), good));
    QByteArray bad_crc = good;
    // Flips bits in a byte 10 past the IDAT type, inside the compressed data, so the chunk's
    // stored CRC no longer matches.
    bad_crc[chunk_at(good, "IDAT") + 10] = char(bad_crc[chunk_at(good, "IDAT") + 10] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray file;
        bool decodes;
    };
    // The "no end chunk" cut, at IEND minus 4, also removes the IEND length field, leaving nothing
    // of that chunk.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"garbage", QByteArray("\x89PNG garbage that is no chunk at all").repeated(10), false},
        {"signature only", good.left(8), false},
        {"cut after the header", good.left(chunk_at(good, "IDAT")), false},
        {"cut in the pixels", good.left(good.size() / 2), false},
        {"pixel checksum broken", bad_crc, false},
        {"100000 x 100000 in the header", with_png_size(good, 100000, 100000), false},
        // The pixels are complete; only the end chunk is missing.
        {"no end chunk", good.left(chunk_at(good, "IEND") - 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult r = decode_png(c.file);
        EXPECT_EQ(r.ok(), c.decodes);
        EXPECT_EQ(r.error.isEmpty(), c.decodes) << r.error.toStdString();
    }
}

// Refused from what the chunks say, before libpng or the picture allocates: a
// header larger than the compressed data can unpack to, a chunk that claims more
// bytes than the file has.
TEST(Png, ClaimsBeyondTheFileAreRefusedBeforeDecoding)
{
    QByteArray tiny;
    ASSERT_TRUE(encode_png(pattern(1, 1, PixelFormat::Bit24), tiny));
    ASSERT_LT(tiny.size(), 100);
    // Keeps the file up to the IDAT length field, then adds a tEXt chunk header whose length
    // 0x40000000 is 1 GiB. The 15 bytes are a 4-byte length plus "tEXtComment".
    QByteArray long_text = tiny.left(chunk_at(tiny, "IDAT") - 4);
    long_text += QByteArray("\x40\x00\x00\x00tEXtComment", 15);
    long_text += QByteArray("\0only a few bytes follow");
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    };
    // Each refusal must name its cause through a substring of the error text.
    const Case cases[] = {
        {"30000 x 30000 from a few bytes", with_png_size(tiny, 30000, 30000), "larger than its data"},
        {"text chunk claiming 1 GiB", long_text, "chunk longer than the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageResult r = decode_png(c.file);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
    }
    // A flat picture that deflate packs tightly still opens.
    Bitmap white = Bitmap::make(3000, 3000, PixelFormat::Bit24);
    // 3000x3000 white deflates to a file far smaller than its header size implies, and it must
    // still open.
    std::memset(white.data(), 255, white.size_bytes());
    QByteArray flat;
    ASSERT_TRUE(encode_png(white, flat));
    EXPECT_TRUE(decode_png(flat).ok());
}

}  // namespace
}  // namespace lumtrex
