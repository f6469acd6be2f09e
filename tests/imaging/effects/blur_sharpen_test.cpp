#include "imaging/effects/blend.h"
#include "imaging/effects/blur.h"
#include "imaging/effects/sharpen.h"
#include "tests/imaging/effects/effects_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::solid;

// One pass on a flat 4 x 4 picture: rows go bottom-up and pixels left to
// right, so the pixel below and the one to the left already hold new values.
TEST(Blur, OnePassOnAFlatPicture)
{
    const std::vector<int> want = {41, 56, 62, 31,  //
                                   65, 86, 93, 62,  //
                                   62, 81, 86, 56,  //
                                   50, 62, 65, 41};
    for (PixelFormat f : {PixelFormat::Bit32, PixelFormat::Bit24}) {
        Bitmap b = solid(4, 4, {100, 100, 100}, f, 9);
        pic_blur(b);
        ASSERT_EQ(b.format(), f);
        EXPECT_EQ(test::blues(b), want) << int(f);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(b.pixel(x, y).r, b.pixel(x, y).b);
        }
        if (f == PixelFormat::Bit32) {
            EXPECT_EQ(test::alphas(b), std::vector<int>(16, 9));
        }
    }
}

TEST(Blur, SmallAndLowDepthPictures)
{
    Bitmap one = solid(1, 1, {200, 200, 200}, PixelFormat::Bit32);
    pic_blur(one);  // no neighbours at all
    EXPECT_EQ(one.pixel(0, 0), (Rgb{0, 0, 0}));

    Bitmap row = test::grey_rows(3, 1, {100, 40, 8});
    pic_blur(row);  // (0 + 40) / 4 = 10, (10 + 8) / 4 = 4, (4 + 0) / 4 = 1
    EXPECT_EQ(test::blues(row), (std::vector<int>{10, 4, 1}));

    Bitmap low = test::pattern(6, 5, PixelFormat::Bit8);
    Bitmap want = to_32(low);
    pic_blur(low);
    pic_blur(want);
    EXPECT_EQ(low, want);

    Bitmap empty;
    pic_blur(empty);
    EXPECT_TRUE(empty.empty());
}

// The blur effect always ends at 24 bits, after n + 1 passes at 32 bits.
TEST(Blur, BlurEffectPassesAndDepth)
{
    for (PixelFormat f : {PixelFormat::Bit32, PixelFormat::Bit24, PixelFormat::Bit8, PixelFormat::Bit1}) {
        const Bitmap src = test::pattern(13, 6, f);
        Bitmap b = src;
        blur_passes(b, 2);
        Bitmap want = to_32(src);
        for (int i = 0; i < 3; ++i)
            pic_blur(want);
        ASSERT_EQ(b.format(), PixelFormat::Bit24) << int(f);
        EXPECT_EQ(b, to_24(want)) << int(f);
    }
}

// Strength n: n + 1 passes, added at min(4n, 30) and mixed at min(6n, 50).
TEST(SoftFocus, StrengthSetsPassesAndPercentages)
{
    struct Case {
        int n, passes, add, mix;
    } cases[] = {{1, 2, 4, 6}, {8, 9, 30, 48}, {20, 21, 30, 50}};
    const Bitmap src = test::photo_like(17, 11);
    for (const auto& c : cases) {
        Bitmap b = src;
        soft_focus(b, c.n);
        Bitmap temp = to_32(src), want = src;
        for (int i = 0; i < c.passes; ++i)
            pic_blur(temp);
        temp = to_24(temp);
        color_add(temp, want, 0, 0, c.add, AddMode::Add);
        color_mix(temp, want, 0, 0, c.mix);
        EXPECT_EQ(b, want) << "n=" << c.n;
    }
}

// Centre pixel of a 3 x 3 picture: n = 8 c - (four neighbours), value n / 4.
TEST(Sharpen, HandWorkedCentre)
{
    struct Case {
        int centre, above, below, left, right, out;
    } cases[] = {
        {100, 90, 90, 92, 93, 109},  // n = 435: 108.75
        {100, 90, 90, 92, 90, 110},  // n = 438: 109.5, halves to even
        {100, 90, 90, 92, 94, 108},  // n = 434: 108.5
        {200, 0, 0, 0, 0, 255},      // limited to 255
        {0, 255, 255, 255, 255, 0},  // limited to 0
    };
    for (const auto& c : cases) {
        Bitmap b = test::grey_rows(3, 3, {1, c.above, 2, c.left, c.centre, c.right, 3, c.below, 4});
        pic_sharpen(b);
        EXPECT_EQ(test::blues(b), (std::vector<int>{1, c.above, 2, c.left, c.out, c.right, 3, c.below, 4}))
            << "centre " << c.centre;
    }
}

TEST(Sharpen, FlatAndTinyPicturesStay)
{
    for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32}) {
        const Bitmap flat = solid(21, 9, {10, 128, 250}, f);
        Bitmap b = flat;
        pic_sharpen(b);
        EXPECT_EQ(b, flat);
        const Bitmap tiny = test::pattern(2, 2, f);
        Bitmap t = tiny;
        pic_sharpen(t);
        EXPECT_EQ(t, tiny);
    }
}

// 32 bits: the colour bytes as at 24 bits, the fourth byte kept; the border
// stays; below 24 bits the picture is raised first.
TEST(Sharpen, FormatsAndBorder)
{
    const Bitmap p32 = test::pattern(22, 7, PixelFormat::Bit32);
    Bitmap b32 = p32, b24 = to_24(p32);
    pic_sharpen(b32);
    pic_sharpen(b24);
    EXPECT_EQ(to_24(b32), b24);
    EXPECT_EQ(test::alphas(b32), test::alphas(p32));
    EXPECT_NE(b24, to_24(p32));
    for (int x = 0; x < 22; ++x) {
        EXPECT_EQ(b24.pixel(x, 0), p32.pixel(x, 0));
        EXPECT_EQ(b24.pixel(x, 6), p32.pixel(x, 6));
    }
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(b24.pixel(0, y), p32.pixel(0, y));
        EXPECT_EQ(b24.pixel(21, y), p32.pixel(21, y));
    }
    Bitmap low = test::pattern(9, 9, PixelFormat::Bit4), want = to_24(low);
    pic_sharpen(low);
    pic_sharpen(want);
    EXPECT_EQ(low, want);
}

}  // namespace
}  // namespace lumtrex
