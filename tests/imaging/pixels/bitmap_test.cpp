/*
 * Checks the Bitmap pixel store. Rows are padded to four-byte multiples, and bad or oversized
 * sizes are refused without an exception. Indexed pixels pack from the high bit, and direct
 * formats read in blue-green-red byte order. The tests also cover conversion up to 24 bits and
 * down to a palette, QImage views that share the pixel memory, and equality that ignores padding
 * bytes.
 */
#include "imaging/pixels/bitmap.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Stride is the used bytes rounded up to four. For example, 5 pixels at 24 bits use 15 bytes and
// give 16, 33 pixels at 1 bit use 5 bytes and give 8, and 3 pixels at 15 bits use 6 bytes and give
// 8.
TEST(Bitmap, RowsArePaddedToFourBytes)
{
    struct Case {
        int width;
        PixelFormat f;
        std::size_t stride;
    } cases[] = {
        {1, PixelFormat::Bit1, 4},   {33, PixelFormat::Bit1, 8},  {7, PixelFormat::Bit4, 4},
        {9, PixelFormat::Bit4, 8},   {5, PixelFormat::Bit8, 8},   {3, PixelFormat::Bit15, 8},
        {2, PixelFormat::Bit16, 4},  {1, PixelFormat::Bit24, 4},  {5, PixelFormat::Bit24, 16},
        {3, PixelFormat::Bit32, 12},
    };
    for (const Case& c : cases) {
        Bitmap b;
        ASSERT_TRUE(b.reset(c.width, 2, c.f));
        EXPECT_EQ(b.stride(), c.stride) << c.width << " px at " << int(c.f);
        // Total size is the stride times the height of 2, with no extra storage counted.
        EXPECT_EQ(b.size_bytes(), c.stride * 2);
    }
}

TEST(Bitmap, RefusesInvalidAndHugeSizesWithoutThrowing)
{
    Bitmap b;
    EXPECT_FALSE(b.reset(0, 10, PixelFormat::Bit24));
    EXPECT_FALSE(b.reset(10, -1, PixelFormat::Bit24));
    EXPECT_FALSE(b.reset(10, 10, PixelFormat::Custom));
    // 70000 x 70000 pixels at 4 bytes is about 19.6 billion bytes; reset must report false rather
    // than throw.
    EXPECT_FALSE(b.reset(70000, 70000, PixelFormat::Bit32));
    EXPECT_TRUE(b.empty());
    // make reports a refused size as an empty bitmap.
    EXPECT_TRUE(Bitmap::make(1 << 27, 1, PixelFormat::Bit24).empty());
}

TEST(Bitmap, IndexedPixelsPackFromTheMostSignificantBit)
{
    // Pixel 8 at one bit starts the second byte, so both bytes read 0x80.
    Bitmap b1 = Bitmap::make(9, 1, PixelFormat::Bit1);
    b1.set_index(0, 0, 1);
    b1.set_index(8, 0, 1);
    EXPECT_EQ(b1.row(0)[0], 0x80);
    EXPECT_EQ(b1.row(0)[1], 0x80);

    Bitmap b4 = Bitmap::make(3, 1, PixelFormat::Bit4);
    b4.set_index(0, 0, 0xA);
    b4.set_index(1, 0, 0x3);
    b4.set_index(2, 0, 0xF);
    // The first pixel takes the high nibble: A then 3 give 0xA3, and the third pixel fills the
    // high nibble of the next byte.
    EXPECT_EQ(b4.row(0)[0], 0xA3);
    EXPECT_EQ(b4.row(0)[1], 0xF0);
    EXPECT_EQ(b4.index_at(1, 0), 3);
}

TEST(Bitmap, PixelReadsEveryFormatInBgrOrder)
{
    Bitmap b24 = Bitmap::make(1, 1, PixelFormat::Bit24);
    b24.row(0)[0] = 10;  // blue
    b24.row(0)[1] = 20;
    b24.row(0)[2] = 30;  // red
    EXPECT_EQ(b24.pixel(0, 0), (Rgb{30, 20, 10}));

    Bitmap b16 = Bitmap::make(1, 1, PixelFormat::Bit16);
    b16.fill({255, 0, 255});
    EXPECT_EQ(b16.pixel(0, 0), (Rgb{255, 0, 255}));
    Bitmap b15 = Bitmap::make(1, 1, PixelFormat::Bit15);
    b15.fill({0, 255, 0});
    EXPECT_EQ(b15.pixel(0, 0), (Rgb{0, 255, 0}));
    // Full green is 31 in five bits, stored at bits 5 to 9; the high byte holds bits 8 and 9,
    // giving 0x03.
    EXPECT_EQ(b15.row(0)[1], 0x03);  // x-5-5-5: green occupies bits 5..9
}

TEST(Bitmap, RaisingTo24KeepsColoursOfEveryFormat)
{
    for (PixelFormat f : {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit15,
                          PixelFormat::Bit16, PixelFormat::Bit32}) {
        Bitmap src = Bitmap::make(5, 3, f);
        if (storage_bits(f) <= 8) {
            // The palette is full for the depth: 2, 16 or 256 entries. Only row 1 is set, to x
            // modulo the size, so 1-bit pictures alternate between 0 and 1, and rows 0 and 2 stay
            // at index 0.
            Palette p(std::size_t(1) << storage_bits(f));
            for (std::size_t i = 0; i < p.size(); ++i)
                p[i] = {std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3)};
            src.set_palette(p);
            for (int x = 0; x < 5; ++x)
                src.set_index(x, 1, x % int(p.size()));
        } else {
            src.fill({200, 100, 50});
        }
        const Bitmap out = to_24(src);
        ASSERT_EQ(out.format(), PixelFormat::Bit24);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(out.pixel(x, y), src.pixel(x, y)) << int(f) << " at " << x << "," << y;
    }
}

TEST(Bitmap, ReducingMapsToTheNearestPaletteEntry)
{
    Bitmap src = Bitmap::make(3, 1, PixelFormat::Bit24);
    const Rgb colours[] = {{250, 10, 10}, {5, 5, 5}, {20, 240, 30}};
    for (int x = 0; x < 3; ++x) {
        src.row(0)[3 * x] = colours[x].b;
        src.row(0)[3 * x + 1] = colours[x].g;
        src.row(0)[3 * x + 2] = colours[x].r;
    }
    // By nearest colour, (250,10,10) maps to red at 1, (5,5,5) to black at 0, and (20,240,30) to
    // green at 2.
    const Palette pal{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
    const Bitmap out = to_indexed(src, PixelFormat::Bit4, pal);
    ASSERT_EQ(out.format(), PixelFormat::Bit4);
    EXPECT_EQ(out.index_at(0, 0), 1);
    EXPECT_EQ(out.index_at(1, 0), 0);
    EXPECT_EQ(out.index_at(2, 0), 2);
    EXPECT_TRUE(to_indexed(src, PixelFormat::Bit1, pal).empty()) << "three entries do not fit 1 bit";
}

TEST(Bitmap, WrapSharesPixelMemoryWithQImage)
{
    Bitmap b = Bitmap::make(7, 3, PixelFormat::Bit24);
    QImage img = b.wrap();
    ASSERT_FALSE(img.isNull());
    // wrap does not copy, so a pixel set through the QImage shows up in the Bitmap.
    EXPECT_EQ(img.constBits(), b.data());
    img.setPixel(2, 1, qRgb(1, 2, 3));
    EXPECT_EQ(b.pixel(2, 1), (Rgb{1, 2, 3}));

    Bitmap b32 = Bitmap::make(2, 2, PixelFormat::Bit32);
    // Passing true views a 32-bit picture as ARGB32. An 8-bit picture has no direct view and gives
    // a null image.
    EXPECT_EQ(b32.wrap(true).format(), QImage::Format_ARGB32);
    EXPECT_TRUE(Bitmap::make(2, 2, PixelFormat::Bit8).wrap().isNull());
}

TEST(Bitmap, EqualityIgnoresRowPadding)
{
    Bitmap a = Bitmap::make(3, 2, PixelFormat::Bit24);
    Bitmap b = a;
    // Three 24-bit pixels use bytes 0 to 8 of the 12-byte stride, so byte 9 is padding, while byte
    // 0 of row 1 is a real pixel.
    b.row(0)[9] = 99;  // padding byte
    EXPECT_EQ(a, b);
    b.row(1)[0] = 1;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace lumtrex
