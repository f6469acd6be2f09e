#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/tga_codec.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumtrex {
namespace {

using Bytes = std::vector<std::uint8_t>;

QByteArray qbytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

void le(Bytes& b, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A BMP file with the 14-byte file header and a 40-byte info header (or a 12-byte
// core header), given bit fields or palette bytes and pixel bytes as they appear
// in the file.
QByteArray bmp_file(int width, int height, int bits, std::uint32_t compression, const Bytes& extra,
                    const Bytes& pixels, int palette_entries = 0, bool core = false)
{
    const std::uint32_t hsize = core ? 12 : 40;
    Bytes b = {'B', 'M'};
    le(b, std::uint32_t(14 + hsize + extra.size() + pixels.size()), 4);
    le(b, 0, 4);
    le(b, std::uint32_t(14 + hsize + extra.size()), 4);
    le(b, hsize, 4);
    if (core) {
        le(b, std::uint32_t(width), 2);
        le(b, std::uint32_t(height), 2);
        le(b, 1, 2);
        le(b, std::uint32_t(bits), 2);
    } else {
        le(b, std::uint32_t(width), 4);
        le(b, std::uint32_t(height), 4);
        le(b, 1, 2);
        le(b, std::uint32_t(bits), 2);
        le(b, compression, 4);
        le(b, std::uint32_t(pixels.size()), 4);
        le(b, 0, 4);
        le(b, 0, 4);
        le(b, std::uint32_t(palette_entries), 4);
        le(b, 0, 4);
    }
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return qbytes(b);
}

// A Targa file: 18-byte header, colour map bytes, pixel bytes.
QByteArray tga_file(int type, int width, int height, int bits, int descriptor, const Bytes& map = {},
                    int map_first = 0, int map_len = 0, int map_bits = 0, const Bytes& pixels = {})
{
    Bytes b = {0, std::uint8_t(map_len ? 1 : 0), std::uint8_t(type)};
    le(b, std::uint32_t(map_first), 2);
    le(b, std::uint32_t(map_len), 2);
    b.push_back(std::uint8_t(map_bits));
    le(b, 0, 4);  // origin
    le(b, std::uint32_t(width), 2);
    le(b, std::uint32_t(height), 2);
    b.push_back(std::uint8_t(bits));
    b.push_back(std::uint8_t(descriptor));
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return qbytes(b);
}

// Colours of every pixel, rows top first, as "rrggbb" (plus "/aa" for 32 bits).
std::vector<std::string> colours(const Bitmap& b)
{
    std::vector<std::string> out;
    char buf[16];
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = b.pixel(x, y);
            if (b.format() == PixelFormat::Bit32)
                std::snprintf(buf, sizeof buf, "%02x%02x%02x/%02x", c.r, c.g, c.b, b.alpha_at(x, y));
            else
                std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
            out.push_back(buf);
        }
    return out;
}

// Colours as ImageMagick reads the file: one "rrggbb" per pixel, rows top first.
std::vector<std::string> colours_by_imagemagick(const QString& path)
{
    QString text;
    // The reader keeps a Targa's stored row order as an orientation tag; -auto-orient applies it.
    const QStringList args = {path, QStringLiteral("-auto-orient"), QStringLiteral("-depth"), QStringLiteral("8"),
                              QStringLiteral("txt:-")};
    if (test::run(QStringLiteral("convert"), args, &text) != 0)
        return {};
    std::vector<std::string> out;
    for (const QString& line : text.split('\n')) {
        const int hash = line.indexOf('#');
        if (line.startsWith('#') || hash < 0)
            continue;
        out.push_back(line.mid(hash + 1, 6).toLower().toStdString());
    }
    return out;
}

std::vector<std::string> rgb_only(std::vector<std::string> v)
{
    for (auto& s : v)
        s = s.substr(0, 6);
    return v;
}

// Decoding must end in an error or a sound picture, never a crash, whatever the bytes.
void expect_survives_mutations(const QByteArray& good, const std::function<ImageResult(const QByteArray&)>& decode)
{
    std::uint32_t seed = 7;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = good;
        const int edits = 1 + round % 4;
        for (int e = 0; e < edits; ++e) {
            seed = seed * 1664525u + 1013904223u;
            const int at = int((seed >> 8) % std::uint32_t(bad.size()));
            bad[at] = char(seed >> 24);
        }
        if (round % 5 == 0)
            bad.truncate(int((seed >> 4) % std::uint32_t(bad.size())));
        const ImageResult r = decode(bad);
        if (r.ok()) {
            ASSERT_GT(r.bitmap.size_bytes(), 0u);
        }
    }
}

// ---------------------------------------------------------------- BMP

TEST(Bmp, RoundTripEveryFormat)
{
    test::TempDir dir;
    for (PixelFormat f : {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit15,
                          PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32}) {
        SCOPED_TRACE(int(f));
        const Bitmap src = test::pattern(13, 7, f);  // odd width: every row padded
        QByteArray file;
        ASSERT_TRUE(encode_bmp(src, file));
        const ImageResult back = decode_bmp(file);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        EXPECT_EQ(back.depth, f);
        EXPECT_EQ(back.bitmap, src);

        // An independent reader sees the same colours (5-bit channels may be scaled
        // up differently, so 15/16 bits compare through our own 24-bit view only
        // when the reader's rounding agrees; the size check holds for all).
        const QString path = dir.file(QStringLiteral("p%1.bmp").arg(int(f)));
        ASSERT_TRUE(test::write_all(path, file));
        const auto theirs = colours_by_imagemagick(path);
        ASSERT_EQ(theirs.size(), std::size_t(13 * 7));
        if (storage_bits(f) != 16) {
            EXPECT_EQ(theirs, rgb_only(colours(src)));
        }
    }
    QByteArray out;
    EXPECT_FALSE(encode_bmp(Bitmap{}, out));
}

TEST(Bmp, UnusedFourthByteMeansOpaque)
{
    Bitmap src = test::pattern(5, 3, PixelFormat::Bit32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            src.row(y)[4 * x + 3] = 0;
    QByteArray file;
    ASSERT_TRUE(encode_bmp(src, file));
    const ImageResult back = decode_bmp(file);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.bitmap.alpha_at(4, 2), 255);
    EXPECT_EQ(back.bitmap.pixel(4, 2), src.pixel(4, 2));
}

TEST(Bmp, HandMadeVariants)
{
    struct Case {
        const char* what;
        QByteArray file;
        PixelFormat depth;
        std::vector<std::string> expected;  // colours, rows top first
    };
    const Bytes bw = {0, 0, 0, 0, 255, 255, 255, 0};  // palette: black, white
    const Bytes four = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};  // red, green, blue, black
    const Case cases[] = {
        // RLE8, bottom row first: a run of 2 x index 1, an absolute run of 3 (padded
        // to an even length), end of line; then a delta of (1, 0) and one pixel,
        // end of bitmap. Pixels never written stay index 0.
        {"rle8",
         bmp_file(5, 2, 8, 1, four, {2, 1, 0, 3, 2, 0, 2, 0, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1}, 4),
         PixelFormat::Bit8,
         {"ff0000", "0000ff", "ff0000", "ff0000", "ff0000",  //
          "00ff00", "00ff00", "0000ff", "ff0000", "0000ff"}},
        // RLE4: a run of 3 alternating nibbles 1,2,1; an absolute run of 3 nibbles
        // 0,3,2 in two bytes (+ padding); end of bitmap.
        {"rle4",
         bmp_file(6, 1, 4, 2, four, {3, 0x12, 0, 3, 0x03, 0x20, 0, 1}, 4),
         PixelFormat::Bit4,
         {"00ff00", "0000ff", "00ff00", "ff0000", "000000", "0000ff"}},
        // Core header: 3-byte palette entries (two, as far as the pixel offset
        // leaves room), 8-bit rows bottom-up.
        {"core header",
         bmp_file(2, 2, 8, 0, {0, 0, 0, 255, 255, 255}, {1, 0, 0, 0, 0, 1, 0, 0}, 0, true),
         PixelFormat::Bit8,
         {"000000", "ffffff", "ffffff", "000000"}},
        // Negative height: rows top-down.
        {"top-down 24",
         bmp_file(1, -2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}),
         PixelFormat::Bit24,
         {"ff0000", "0000ff"}},
        // 16 bits: BI_RGB means 5-5-5; bit fields F800/07E0/001F mean 5-6-5.
        {"16 rgb", bmp_file(2, 1, 16, 0, {}, {0x00, 0x7c, 0x1f, 0x00}), PixelFormat::Bit15, {"ff0000", "0000ff"}},
        {"16 565",
         bmp_file(2, 1, 16, 3, {0x00, 0xf8, 0, 0, 0xe0, 0x07, 0, 0, 0x1f, 0, 0, 0}, {0xe0, 0x07, 0x00, 0xf8}),
         PixelFormat::Bit16,
         {"00ff00", "ff0000"}},
        // 32-bit bit fields in another byte order (R G B A from the top byte down):
        // decoded channel by channel, reported as a custom format.
        {"32 other fields",
         bmp_file(1, 1, 32, 3, {0, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0}, {0x00, 0x30, 0x20, 0x10}),
         PixelFormat::Custom,
         {"102030"}},
        // A 1-bit picture with a short final row (no padding) still decodes.
        {"1 bit", bmp_file(10, 1, 1, 0, bw, {0xa0, 0x40}, 2), PixelFormat::Bit1,
         {"ffffff", "000000", "ffffff", "000000", "000000", "000000", "000000", "000000", "000000", "ffffff"}},
    };
    for (const Case& c : cases) {
        const ImageResult r = decode_bmp(c.file);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.depth, c.depth) << c.what;
        EXPECT_EQ(rgb_only(colours(r.bitmap)), c.expected) << c.what;
    }

    // A packed DIB (no file header) reads like the file it came from.
    const Bitmap src = test::pattern(5, 3, PixelFormat::Bit8);
    QByteArray file;
    ASSERT_TRUE(encode_bmp(src, file));
    const ImageResult dib = decode_bmp(file.mid(14));
    ASSERT_TRUE(dib.ok());
    EXPECT_EQ(dib.bitmap, src);
}

// A run-length stream of end-of-line and delta codes sets no pixel: two bytes
// pass over a whole row however wide. Only what the runs really set may back
// a large picture; real files of any size spell their pixels out and open.
TEST(Bmp, RunLengthPictureMustBeBackedByItsRuns)
{
    const Bytes pal = {0, 0, 0, 0, 255, 255, 255, 0};
    // Every row: runs of 255 white pixels across the width, then end of line.
    auto spelled_rows = [](int w, int h) {
        Bytes s;
        for (int y = 0; y < h; ++y) {
            for (int left = w; left > 0; left -= 255)
                s.insert(s.end(), {std::uint8_t(std::min(left, 255)), 1});
            s.insert(s.end(), {0, 0});
        }
        s.insert(s.end(), {0, 1});
        return s;
    };
    // `rows` end-of-line codes and the end of the picture, nothing else.
    auto skipped_rows = [](int rows) {
        Bytes s;
        for (int y = 0; y < rows; ++y)
            s.insert(s.end(), {0, 0});
        s.insert(s.end(), {0, 1});
        return s;
    };
    // Deltas jumping 255 x 255 pixels at a time down the picture.
    auto deltas = [](int jumps) {
        Bytes s;
        for (int i = 0; i < jumps; ++i)
            s.insert(s.end(), {0, 2, 0, 255});
        s.insert(s.end(), {0, 1});
        return s;
    };
    const struct {
        const char* what;
        int w, h;
        Bytes stream;
        bool opens;
    } cases[] = {
        // The file found by fuzzing, in small: 30000 x 30000 of end-of-line codes.
        {"30000 x 30000, end-of-line codes only", 30000, 30000, skipped_rows(30000), false},
        {"30000 x 30000, delta codes only", 30000, 30000, deltas(118), false},
        {"5000 x 4000, a third spelled out", 5000, 4000,
         [&] {
             Bytes s = spelled_rows(5000, 1333);
             s.resize(s.size() - 2);  // drop the end mark; the rest of the rows are skipped
             const Bytes rest = skipped_rows(4000 - 1333);
             s.insert(s.end(), rest.begin(), rest.end());
             return s;
         }(),
         false},
        {"5000 x 4000, every pixel spelled out", 5000, 4000, spelled_rows(5000, 4000), true},
        {"4096 x 4096 of end-of-line codes (within what any file may declare)", 4096, 4096, skipped_rows(4096), true},
    };
    for (const auto& c : cases) {
        const QByteArray file = bmp_file(c.w, c.h, 8, 1, pal, c.stream, 2);
        const ImageResult r = decode_bmp(file);
        EXPECT_EQ(r.ok(), c.opens) << c.what << ": " << r.error.toStdString();
        DecodedHeader h;
        EXPECT_EQ(bmp_header(file, std::size_t(file.size()), h), c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(r.bitmap.width(), c.w) << c.what;
            EXPECT_EQ(r.bitmap.height(), c.h) << c.what;
        }
    }
}

TEST(Bmp, DamagedFilesGiveErrors)
{
    QByteArray good;
    ASSERT_TRUE(encode_bmp(test::pattern(9, 6, PixelFormat::Bit24), good));
    auto patched = [&](int at, std::uint32_t v) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"signature only", QByteArray("BM")},
        {"truncated header", good.left(30)},
        {"truncated pixels", good.left(good.size() - 10)},
        {"huge size, little data", patched(18, 100000)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, std::uint32_t(-5))},
        {"most negative height", patched(22, std::uint32_t(INT_MIN))},
        {"offset past the end", patched(10, 0x7fffffff)},
        {"unknown header size", patched(14, 200)},
        {"rle far too short for its size", bmp_file(4000, 3000, 8, 1, Bytes(8, 0), {0, 1}, 2)},
        {"2 bits", bmp_file(4, 1, 2, 0, Bytes(16, 0), {0, 0, 0, 0}, 4)},
        {"palette past the end", bmp_file(4, 1, 8, 0, {0, 0, 0, 0}, {}, 256)},
        {"rle8 cut short", bmp_file(4, 2, 8, 1, Bytes(8, 0), {4, 1, 0, 0, 2}, 2)},
        {"rle8 absolute run past the end", bmp_file(4, 1, 8, 1, Bytes(8, 0), {0, 4, 1, 1}, 2)},
        {"rle with the wrong depth", bmp_file(4, 1, 24, 1, {}, {4, 1, 0, 1})},
    };
    for (const auto& c : cases) {
        const ImageResult r = decode_bmp(c.file);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }

    expect_survives_mutations(good, decode_bmp);
    QByteArray rle = bmp_file(5, 2, 8, 1, Bytes(1024, 7), {2, 1, 0, 3, 2, 0, 2, 0, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1}, 256);
    expect_survives_mutations(rle, decode_bmp);
}

// ---------------------------------------------------------------- Targa

TEST(Tga, RoundTripWritesRunLengthTypes)
{
    test::TempDir dir;
    struct Case {
        PixelFormat format;
        int type, bits;
        PixelFormat read_back;
    };
    for (const Case& c : {Case{PixelFormat::Bit8, 9, 8, PixelFormat::Bit8},
                          Case{PixelFormat::Bit15, 10, 16, PixelFormat::Bit15},
                          Case{PixelFormat::Bit16, 10, 16, PixelFormat::Bit15},
                          Case{PixelFormat::Bit24, 10, 24, PixelFormat::Bit24},
                          Case{PixelFormat::Bit32, 10, 32, PixelFormat::Bit32}}) {
        SCOPED_TRACE(int(c.format));
        // Runs (the constant left half) and raw stretches (the pattern), each longer
        // than one packet's 128 pixels, in every row.
        Bitmap src = test::pattern(300, 5, c.format);
        const int bytes = storage_bits(c.format) / 8;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 1; x < 150; ++x)
                std::memcpy(src.row(y) + x * bytes, src.row(y), std::size_t(bytes));

        QByteArray file;
        ASSERT_TRUE(encode_tga_rle(src, file));
        EXPECT_EQ(int(std::uint8_t(file[2])), c.type);
        EXPECT_EQ(int(std::uint8_t(file[16])), c.bits);
        // Smaller than the same picture stored without compression.
        const int palette_bytes = c.format == PixelFormat::Bit8 ? 256 * 3 : 0;
        EXPECT_LT(file.size(), 18 + palette_bytes + 300 * 5 * bytes + 26);
        const ImageResult back = decode_tga(file);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        EXPECT_EQ(back.depth, c.read_back);
        // 5-6-5 pictures come back as 5-5-5: green keeps its top five bits.
        EXPECT_EQ(back.bitmap, c.format == PixelFormat::Bit16 ? to_hicolor(src, PixelFormat::Bit15) : src);

        const QString path = dir.file(QStringLiteral("p%1.tga").arg(int(c.format)));
        ASSERT_TRUE(test::write_all(path, file));
        const auto theirs = colours_by_imagemagick(path);
        ASSERT_EQ(theirs.size(), std::size_t(300 * 5));
        if (storage_bits(c.format) != 16) {
            EXPECT_EQ(theirs, rgb_only(colours(src)));
        }
    }
}

TEST(Tga, PatternFrameKeepsItsAlphaExactly)
{
    Bitmap frame = to_32(test::photo_like(120, 90));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.row(y)[4 * x + 3] = std::uint8_t(x < 10 || y < 10 ? 255 : (x * y) % 7 == 0 ? 128 : 0);
    QByteArray file;
    ASSERT_TRUE(encode_tga_rle(frame, file));
    const ImageResult back = decode_tga(file);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.bitmap, frame);
}

TEST(Tga, RefusesOneAndFourBits)
{
    QByteArray out;
    EXPECT_FALSE(encode_tga_rle(test::pattern(4, 4, PixelFormat::Bit1), out));
    EXPECT_FALSE(encode_tga_rle(test::pattern(4, 4, PixelFormat::Bit4), out));
    EXPECT_FALSE(encode_tga_rle(Bitmap{}, out));
}

TEST(Tga, HandMadeVariants)
{
    struct Case {
        const char* what;
        QByteArray file;
        PixelFormat depth;
        std::vector<std::string> expected;  // colours (with alpha for 32 bits), rows top first
    };
    const Case cases[] = {
        // Colour map of 16-bit entries starting at index 2; bottom-left origin.
        {"mapped, 16-bit map, first entry 2",
         tga_file(1, 2, 2, 8, 0, {0x00, 0x7c, 0x1f, 0x00}, 2, 2, 16, {2, 3, 3, 2}),
         PixelFormat::Bit8,
         {"0000ff", "ff0000", "ff0000", "0000ff"}},
        // Top-left origin.
        {"24 top-left", tga_file(2, 1, 2, 24, 0x20, {}, 0, 0, 0, {0, 0, 255, 255, 0, 0}), PixelFormat::Bit24,
         {"ff0000", "0000ff"}},
        // Right-to-left, bottom-up, alpha kept.
        {"32 right-to-left",
         tga_file(2, 2, 1, 32, 0x18, {}, 0, 0, 0, {0, 0, 255, 10, 0, 255, 0, 20}),
         PixelFormat::Bit32,
         {"00ff00/14", "ff0000/0a"}},
        // Grey run-length with a run packet that crosses from one row into the next.
        {"grey rle across rows", tga_file(11, 2, 2, 8, 0x20, {}, 0, 0, 0, {0x82, 0x40, 0x00, 0xff}),
         PixelFormat::Bit8,
         {"404040", "404040", "404040", "ffffff"}},
        // 15-bit true colour, attribute bit set.
        {"15 bit", tga_file(2, 1, 1, 15, 0, {}, 0, 0, 0, {0xe0, 0x83}), PixelFormat::Bit15, {"00ff00"}},
        // Grey with alpha becomes 32 bits.
        {"grey + alpha", tga_file(3, 1, 1, 16, 0x28, {}, 0, 0, 0, {0x80, 0x33}), PixelFormat::Bit32, {"808080/33"}},
    };
    for (const Case& c : cases) {
        const ImageResult r = decode_tga(c.file);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.depth, c.depth) << c.what;
        EXPECT_EQ(colours(r.bitmap), c.expected) << c.what;
    }
}

TEST(Tga, DamagedFilesGiveErrors)
{
    QByteArray good;
    ASSERT_TRUE(encode_tga_rle(test::pattern(40, 6, PixelFormat::Bit24), good));
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"short header", good.left(17)},
        {"run-length data cut short", good.left(60)},
        {"raw data cut short", tga_file(2, 4, 4, 24, 0, {}, 0, 0, 0, Bytes(40, 0))},
        {"colour map cut short", tga_file(1, 2, 2, 8, 0, Bytes(10, 0), 0, 256, 24)},
        {"mapped without a map", tga_file(1, 1, 1, 8, 0, {}, 0, 0, 0, {0})},
        {"16-bit indices", tga_file(1, 1, 1, 16, 0, {0, 0, 0}, 0, 1, 24, {0, 0})},
        {"huffman type", tga_file(32, 1, 1, 8, 0, {}, 0, 0, 0, {0})},
        {"zero width", tga_file(2, 0, 4, 24, 0)},
        {"12 bits", tga_file(2, 1, 1, 12, 0, {}, 0, 0, 0, {0, 0})},
        {"huge, no data", tga_file(10, 65535, 65535, 32, 0)},
    };
    for (const auto& c : cases) {
        const ImageResult r = decode_tga(c.file);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }
    expect_survives_mutations(good, decode_tga);
    QByteArray mapped;
    ASSERT_TRUE(encode_tga_rle(test::pattern(30, 5, PixelFormat::Bit8), mapped));
    expect_survives_mutations(mapped, decode_tga);
}

}  // namespace
}  // namespace lumtrex
