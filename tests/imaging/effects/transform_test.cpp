// Rotation and mirroring of pictures in every pixel format.
#include "imaging/effects/transform.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumtrex {
namespace {

// The raw bits of one pixel, whatever the format.
std::uint32_t raw_pixel(const Bitmap& b, int x, int y)
{
    const int bits = storage_bits(b.format());
    if (bits < 8)
        return std::uint32_t(b.index_at(x, y));
    std::uint32_t v = 0;
    std::memcpy(&v, b.row(y) + std::size_t(x) * std::size_t(bits / 8), std::size_t(bits / 8));
    return v;
}

// True when the bits after the last pixel of every row are zero (packed formats).
bool row_tails_zero(const Bitmap& b)
{
    const std::size_t used = std::size_t(b.width()) * std::size_t(storage_bits(b.format()));
    for (int y = 0; y < b.height(); ++y) {
        const std::uint8_t* r = b.row(y);
        if (used % 8 && (r[used / 8] & (0xff >> (used % 8))))
            return false;
    }
    return true;
}

const PixelFormat kFormats[] = {PixelFormat::Bit1,  PixelFormat::Bit4,  PixelFormat::Bit8, PixelFormat::Bit15,
                                PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32};

TEST(Transform, EveryPixelLandsWhereItShouldInEveryFormat)
{
    struct Op {
        Transform t;
        // Where the source pixel (x, y) of a w x h picture goes.
        void (*where)(int w, int h, int x, int y, int& dx, int& dy);
    };
    const Op ops[] = {
        {Transform::RotateCw, [](int, int h, int x, int y, int& dx, int& dy) { dx = h - 1 - y, dy = x; }},
        {Transform::RotateCcw, [](int w, int, int x, int y, int& dx, int& dy) { dx = y, dy = w - 1 - x; }},
        {Transform::FlipH, [](int w, int, int x, int y, int& dx, int& dy) { dx = w - 1 - x, dy = y; }},
        {Transform::FlipV, [](int, int h, int x, int y, int& dx, int& dy) { dx = x, dy = h - 1 - y; }},
    };
    for (PixelFormat f : kFormats) {
        for (const Op& op : ops) {
            SCOPED_TRACE(testing::Message() << "bits " << int(f) << " transform " << int(op.t));
            const int w = 13, h = 5;
            Bitmap src = test::pattern(w, h, f);
            // Rubbish in the row padding must not reach any pixel of the result.
            for (int y = 0; y < h; ++y) {
                const std::size_t used = (std::size_t(w) * std::size_t(storage_bits(f)) + 7) / 8;
                std::memset(src.row(y) + used, 0xff, src.stride() - used);
            }
            Bitmap out = src;
            ASSERT_TRUE(apply_transform(out, op.t));
            const bool turned = op.t == Transform::RotateCw || op.t == Transform::RotateCcw;
            ASSERT_EQ(out.width(), turned ? h : w);
            ASSERT_EQ(out.height(), turned ? w : h);
            EXPECT_EQ(out.format(), f);
            EXPECT_EQ(out.palette(), src.palette());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int dx = 0, dy = 0;
                    op.where(w, h, x, y, dx, dy);
                    ASSERT_EQ(raw_pixel(out, dx, dy), raw_pixel(src, x, y)) << x << "," << y;
                }
            EXPECT_TRUE(row_tails_zero(out));
            // Two flips, or four turns the same way, give the picture back.
            Bitmap back = out;
            for (int i = 0; i < (turned ? 3 : 1); ++i)
                ASSERT_TRUE(apply_transform(back, op.t));
            EXPECT_TRUE(back == src);
        }
    }
}

TEST(Transform, OneBitTenByThreeCounterClockwise)
{
    Bitmap b = Bitmap::make(10, 3, PixelFormat::Bit1);
    b.set_palette({{0, 0, 0}, {255, 255, 255}});
    // Row 0: pixels 0 and 9 set; row 1: pixel 1; row 2: pixels 8 and 9.
    for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {1, 1}, {8, 2}, {9, 2}})
        b.set_index(x, y, 1);
    ASSERT_TRUE(rotation(b, false));
    ASSERT_EQ(b.width(), 3);
    ASSERT_EQ(b.height(), 10);
    // Row r holds source column 9 - r, read top to bottom, in the top three bits.
    const std::uint8_t expected[10] = {0xa0, 0x20, 0, 0, 0, 0, 0, 0, 0x40, 0x80};
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(b.row(r)[0], expected[r]) << r;
        EXPECT_EQ(b.row(r)[0] & 0x1f, 0) << r;
    }
    EXPECT_EQ(b.palette(), (Palette{{0, 0, 0}, {255, 255, 255}}));
}

TEST(Transform, EmptyPicturesAreRefused)
{
    Bitmap empty;
    for (Transform t : {Transform::RotateCw, Transform::RotateCcw, Transform::FlipH, Transform::FlipV})
        EXPECT_FALSE(apply_transform(empty, t));
}

}  // namespace
}  // namespace lumtrex
