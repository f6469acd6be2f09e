#include "imaging/effects/adjust.h"
#include "imaging/effects/depth_rule.h"
#include "tests/imaging/effects/effects_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lumtrex {
namespace {

using test::solid;

struct PixelCase {
    std::string name;
    std::function<void(Bitmap&)> op;
    Rgb in, out;
};

// Hand-worked single pixels: each case is one pixel through one operation.
TEST(Adjust, HandWorkedPixels)
{
    const PixelCase cases[] = {
        {"brightness +100", [](Bitmap& b) { pic_light(b, 100); }, {200, 100, 0}, {255, 200, 100}},
        {"brightness -100", [](Bitmap& b) { pic_light(b, -100); }, {200, 100, 0}, {100, 0, 0}},
        {"saturation -255 is the mean", [](Bitmap& b) { pic_saturation(b, -255); }, {30, 60, 90}, {60, 60, 60}},
        {"saturation 0 keeps", [](Bitmap& b) { pic_saturation(b, 0); }, {30, 60, 90}, {30, 60, 90}},
        // v = 255: T[i] = 510 i >> 8; s div 3 = 60, G = 60 - 119 = -59.
        {"saturation 255", [](Bitmap& b) { pic_saturation(b, 255); }, {30, 60, 90}, {0, 60, 120}},
        {"colour balance", [](Bitmap& b) { pic_rgb(b, 10, -20, 300); }, {100, 10, 250}, {255, 0, 255}},
        {"gamma 0", [](Bitmap& b) { pic_gm(b); }, {0, 0, 0}, {0, 0, 0}},
        {"gamma 128, 255, 64", [](Bitmap& b) { pic_gm(b); }, {128, 255, 64}, {187, 255, 137}},
        {"grey of pure red", [](Bitmap& b) { pic_nocolor(b); }, {255, 0, 0}, {76, 76, 76}},
        // 299 * 0 + 587 * 12 + 114 * 4 = 7500 and 587 * 22 + 114 * 49 = 18500:
        // true halves, rounded to the even neighbour.
        {"grey half up to even", [](Bitmap& b) { pic_nocolor(b); }, {0, 12, 4}, {8, 8, 8}},
        {"grey half down to even", [](Bitmap& b) { pic_nocolor(b); }, {0, 22, 49}, {18, 18, 18}},
        {"negative", [](Bitmap& b) { pic_negative(b); }, {1, 2, 255}, {254, 253, 0}},
    };
    for (const auto& c : cases) {
        Bitmap b = solid(1, 1, c.in);
        c.op(b);
        EXPECT_EQ(b.pixel(0, 0), c.out) << c.name << " got " << int(b.pixel(0, 0).r) << ","
                                        << int(b.pixel(0, 0).g) << "," << int(b.pixel(0, 0).b);
    }
}

TEST(Adjust, SaturationZeroStaysWithinOneLevel)
{
    const Bitmap src = test::photo_like(64, 48);
    Bitmap b = src;
    pic_saturation(b, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb a = src.pixel(x, y), c = b.pixel(x, y);
            ASSERT_LE(std::abs(a.r - c.r), 1);
            ASSERT_LE(std::abs(a.g - c.g), 1);
            ASSERT_LE(std::abs(a.b - c.b), 1);
        }
}

// Contrast works on the region without the top row and the left column; the
// 3 x 2 picture below has a region of two pixels, 100 and 110 (mean 105).
TEST(Adjust, ContrastAroundTheMean)
{
    struct Case {
        int v;
        int left, right;  // the two region pixels afterwards
    } cases[] = {
        {0, 100, 110},     // k = 100: unchanged
        {-100, 105, 105},  // k = 0: the mean
        {-50, 103, 107},   // k = 50: 50 * -5 div 100 = -2 (toward zero)
        {50, 94, 116},     // k = 150 * 150 div 100 = 225: -1125 div 100 = -11
        {100, 85, 125},    // k = 400
        {250, 85, 125},    // held at 100
    };
    for (const auto& c : cases) {
        Bitmap b = test::grey_rows(3, 2, {7, 8, 9, 200, 100, 110});
        pic_contrast(b, c.v, 0, 0, 2, 1);
        EXPECT_EQ(test::blues(b), (std::vector<int>{7, 8, 9, 200, c.left, c.right})) << "v=" << c.v;
    }
}

TEST(Adjust, ContrastRegion)
{
    // Equal corners mean the whole picture; a black region stays black.
    Bitmap black = test::grey_rows(3, 3, {50, 50, 50, 50, 0, 0, 50, 0, 0});
    pic_contrast(black, 100, 0, 0, 0, 0);
    EXPECT_EQ(test::blues(black), (std::vector<int>{50, 50, 50, 50, 0, 0, 50, 0, 0}));

    // An explicit rectangle, corners given in either order and reaching past
    // the picture: only columns 1..1, rows 1..2 change (mean of 10 and 30).
    Bitmap b = test::grey_rows(3, 3, {1, 2, 3, 4, 10, 6, 7, 30, 9});
    pic_contrast(b, -100, 1, 5, 1 + 0, -3);  // x1 = x2: whole picture
    EXPECT_EQ(test::blues(b), (std::vector<int>{1, 2, 3, 4, 13, 13, 7, 13, 13}));
    Bitmap c = test::grey_rows(3, 3, {1, 2, 3, 4, 10, 6, 7, 30, 9});
    pic_contrast(c, -100, 1, 5, -4, 1);  // columns 1..1 (clipped), rows 1..2
    EXPECT_EQ(test::blues(c), (std::vector<int>{1, 2, 3, 4, 20, 6, 7, 20, 9}));
}

// A large picture builds its per-sum table rows at once, a small one row by
// row as sums occur: both give the same bytes.
TEST(Adjust, SaturationLargeEqualsRowByRow)
{
    for (int v : {-200, -255, 0, 77, 255}) {
        const Bitmap src = test::photo_like(96, 40);
        Bitmap whole = src;
        pic_saturation(whole, v);
        std::vector<Bitmap> rows;
        for (int y = 0; y < src.height(); ++y) {
            rows.push_back(test::row_of(src, y));
            pic_saturation(rows.back(), v);
        }
        EXPECT_EQ(whole, test::stack_rows(rows)) << "v=" << v;
    }
}

// Contrast -100 sets the region to the channel means, which the test sums itself.
TEST(Adjust, ContrastMeanOverAWidePicture)
{
    for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32}) {
        const Bitmap src = f == PixelFormat::Bit24 ? test::photo_like(53, 6) : to_32(test::photo_like(53, 6));
        long long sum[3] = {0, 0, 0};
        for (int y = 1; y < 6; ++y)
            for (int x = 1; x < 53; ++x) {
                const Rgb p = src.pixel(x, y);
                sum[0] += p.b, sum[1] += p.g, sum[2] += p.r;
            }
        const Rgb mean{std::uint8_t(sum[2] / 260), std::uint8_t(sum[1] / 260), std::uint8_t(sum[0] / 260)};
        Bitmap b = src;
        pic_contrast(b, -100, 0, 0, 52, 5);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 53; ++x)
                ASSERT_EQ(b.pixel(x, y), (x == 0 || y == 0) ? src.pixel(x, y) : mean) << x << "," << y;
    }
}

// Every effect on a 32-bit picture leaves the fourth byte and changes the
// colour bytes exactly as on the 24-bit picture of the same colours.
TEST(Adjust, ThirtyTwoBitsKeepTheFourthByte)
{
    const std::pair<const char*, std::function<void(Bitmap&)>> ops[] = {
        {"light", [](Bitmap& b) { pic_light(b, 37); }},
        {"light-", [](Bitmap& b) { pic_light(b, -61); }},
        {"contrast", [](Bitmap& b) { pic_contrast(b, 60, 0, 0, 0, 0); }},
        {"saturation", [](Bitmap& b) { pic_saturation(b, 120); }},
        {"rgb", [](Bitmap& b) { pic_rgb(b, -30, 40, 90); }},
        {"gamma", [](Bitmap& b) { pic_gm(b); }},
        {"negative", [](Bitmap& b) { pic_negative(b); }},
        {"grey", [](Bitmap& b) { pic_nocolor(b); }},
    };
    // 37 pixels wide: whole vector blocks and a tail in every row.
    const Bitmap p32 = test::pattern(37, 5, PixelFormat::Bit32);
    for (const auto& [name, op] : ops) {
        Bitmap b32 = p32, b24 = to_24(p32);
        op(b32);
        op(b24);
        ASSERT_EQ(b32.format(), PixelFormat::Bit32) << name;
        EXPECT_EQ(test::alphas(b32), test::alphas(p32)) << name;
        EXPECT_EQ(to_24(b32), b24) << name;
        EXPECT_NE(b24, to_24(p32)) << name << " changed nothing";
    }
}

// Below 24 bits every effect but the negative works on the 24-bit copy.
TEST(Adjust, LowDepthsAreRaisedFirst)
{
    const PixelFormat formats[] = {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit15,
                                   PixelFormat::Bit16};
    for (PixelFormat f : formats) {
        const Bitmap src = test::pattern(9, 4, f);
        Bitmap b = src, expect = to_24(src);
        pic_light(b, 40);
        pic_light(expect, 40);
        EXPECT_EQ(b, expect) << int(f);
    }
}

// The negative keeps the depth: every pixel's colour is inverted, whether it
// lives in the palette, in 5-bit fields or in bytes.
TEST(Adjust, NegativeAtEveryDepth)
{
    const PixelFormat formats[] = {PixelFormat::Bit1,  PixelFormat::Bit4,  PixelFormat::Bit8, PixelFormat::Bit15,
                                   PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32};
    for (PixelFormat f : formats) {
        const Bitmap src = test::pattern(11, 3, f);
        Bitmap b = src;
        pic_negative(b);
        ASSERT_EQ(b.format(), f);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Rgb s = src.pixel(x, y);
                ASSERT_EQ(b.pixel(x, y), (Rgb{std::uint8_t(255 - s.r), std::uint8_t(255 - s.g),
                                              std::uint8_t(255 - s.b)}))
                    << "format " << int(f) << " at " << x << "," << y;
                ASSERT_EQ(b.alpha_at(x, y), src.alpha_at(x, y));
            }
        pic_negative(b);
        EXPECT_EQ(b, src) << "twice is the identity, format " << int(f);
    }
}

TEST(DepthRule, RaiseAndPixelBytes)
{
    struct Case {
        PixelFormat format;
        int pic_bits;
        int pic_bits_after;
        PixelFormat format_after;
    } cases[] = {
        {PixelFormat::Bit8, 8, 24, PixelFormat::Bit24},
        {PixelFormat::Bit1, 1, 24, PixelFormat::Bit24},
        {PixelFormat::Bit16, 16, 24, PixelFormat::Bit24},
        {PixelFormat::Bit24, 24, 24, PixelFormat::Bit24},
        {PixelFormat::Bit32, 32, 32, PixelFormat::Bit32},
        {PixelFormat::Bit32, 0, 24, PixelFormat::Bit24},  // unknown depth: raised
        {PixelFormat::Bit8, 24, 24, PixelFormat::Bit24},  // the pixels decide too
    };
    for (const auto& c : cases) {
        Bitmap b = test::pattern(5, 2, c.format);
        EXPECT_EQ(raise_to_24(b, c.pic_bits), c.pic_bits_after) << int(c.format) << "/" << c.pic_bits;
        EXPECT_EQ(b.format(), c.format_after) << int(c.format) << "/" << c.pic_bits;
        EXPECT_EQ(pixel_bytes(b), c.format_after == PixelFormat::Bit32 ? 4 : 3);
    }
    EXPECT_EQ(pixel_bytes(test::pattern(3, 1, PixelFormat::Bit4)), 0);
    EXPECT_EQ(pixel_bytes(test::pattern(3, 1, PixelFormat::Bit8)), 1);
    EXPECT_EQ(pixel_bytes(test::pattern(3, 1, PixelFormat::Bit15)), 2);
}

TEST(Adjust, EmptyPicturesAreLeftAlone)
{
    Bitmap b;
    pic_light(b, 10);
    pic_contrast(b, 10, 0, 0, 0, 0);
    pic_saturation(b, 10);
    pic_rgb(b, 1, 2, 3);
    pic_gm(b);
    pic_negative(b);
    pic_nocolor(b);
    EXPECT_TRUE(b.empty());
    // 1 x 1: contrast has no region; the rest work on the one pixel.
    Bitmap one = solid(1, 1, {10, 20, 30});
    pic_contrast(one, 100, 0, 0, 0, 0);
    EXPECT_EQ(one.pixel(0, 0), (Rgb{10, 20, 30}));
}

}  // namespace
}  // namespace lumtrex
