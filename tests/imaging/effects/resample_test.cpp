#include "imaging/effects/resample.h"
#include "tests/imaging/effects/effects_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::solid;

const ResampleFilter kFilters[] = {ResampleFilter::Smooth, ResampleFilter::Sharp, ResampleFilter::Jagged};

TEST(Resample, ConstantColourStays)
{
    const std::pair<int, int> sizes[][2] = {
        {{40, 30}, {8, 6}},   {{8, 6}, {40, 30}},  {{1, 1}, {7, 5}},  {{7, 5}, {1, 1}},
        {{3, 2}, {2, 3}},     {{33, 17}, {33, 5}}, {{5, 9}, {31, 9}}, {{1, 4}, {19, 2}},
        {{1000, 1}, {1, 1}},  {{2, 2}, {3, 1}},
    };
    const Rgb colours[] = {{255, 255, 255}, {0, 0, 0}, {17, 128, 254}};
    for (ResampleFilter f : kFilters)
        for (const auto& s : sizes)
            for (Rgb c : colours) {
                const Bitmap out = resample(solid(s[0].first, s[0].second, c), s[1].first, s[1].second, f);
                ASSERT_EQ(out.width(), s[1].first);
                ASSERT_EQ(out.height(), s[1].second);
                ASSERT_EQ(out, solid(s[1].first, s[1].second, c))
                    << "filter " << int(f) << " " << s[0].first << "x" << s[0].second << " -> " << s[1].first << "x"
                    << s[1].second;
            }
}

TEST(Resample, OwnSizeReturnsThePictureForInterpolatingKernels)
{
    const Bitmap src = test::photo_like(23, 11);
    for (ResampleFilter f : {ResampleFilter::Sharp, ResampleFilter::Jagged})
        EXPECT_EQ(resample(src, 23, 11, f), src) << int(f);
}

// The B-spline smooths a side whose size does not change: weights 43, 170, 43 of
// 256 (1/6, 2/3, 1/6), both in a row and in a column, and in the pass of the side
// that keeps its size when only the other one changes.
TEST(Resample, SmoothFilterRunsBothPassesAtScaleOne)
{
    const std::vector<int> in = {0, 0, 255, 0, 0}, smoothed = {0, 43, 169, 43, 0};
    Bitmap row = solid(5, 1, {}), column = solid(1, 5, {});
    for (int i = 0; i < 5; ++i) {
        const auto v = std::uint8_t(in[std::size_t(i)]);
        test::put(row, i, 0, {v, v, v});
        test::put(column, 0, i, {v, v, v});
    }
    EXPECT_EQ(test::blues(resample(row, 5, 1, ResampleFilter::Smooth)), smoothed);
    const Bitmap c = resample(column, 1, 5, ResampleFilter::Smooth);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.pixel(0, i).b, smoothed[std::size_t(i)]) << i;

    // 37 x 29 -> 37 x 50: every row of a picture of equal rows is the smoothed row.
    const Bitmap strip = test::photo_like(37, 1);
    Bitmap rows = solid(37, 29, {});
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x)
            test::put(rows, x, y, strip.pixel(x, 0));
    const Bitmap expected = resample(strip, 37, 1, ResampleFilter::Smooth);
    ASSERT_NE(expected, strip);
    const Bitmap out = resample(rows, 37, 50, ResampleFilter::Smooth);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(out.pixel(x, y), expected.pixel(x, 0)) << x << "," << y;
}

// Hand-worked weights on one row of grey values.
TEST(Resample, HandWorkedRows)
{
    struct Case {
        const char* name;
        ResampleFilter filter;
        std::vector<int> in;
        std::vector<int> out;
    } cases[] = {
        // 3 -> 2: scale 1/2, the box is 2 wide: (p0 + p1) / 2 and (p1 + p2) / 2,
        // 15.5 and 30.5 rounded to even.
        {"box halves", ResampleFilter::Jagged, {10, 21, 40}, {16, 30}},
        // 2 -> 3: scale 2, box of the nearest pixel, t = 0.5 belonging to the left.
        {"box doubles", ResampleFilter::Jagged, {10, 200}, {10, 10, 200}},
        // 2 -> 3, B-spline weights 1/6, 2/3, 1/6 (43, 171, 43 of 256, the
        // largest trimmed to 170 so they sum to 256). Output 0: p0 170, p1 86
        // (position -1 mirrors to 1): 86 * 255 / 256 = 85.7. Output 1 at 0.5:
        // positions -1, 0, 1, 2 weigh 5, 123, 123, 5 and -1 and 2 both mirror
        // to 1, so p1 gets 133: 132.5 -> 132. Output 2: p1 gets 43 + 170, p0
        // gets 43 (position 3 mirrors to 0): 213 * 255 / 256 = 212.2.
        {"B-spline mirrors", ResampleFilter::Smooth, {0, 255}, {86, 132, 212}},
    };
    for (const auto& c : cases) {
        Bitmap row = solid(int(c.in.size()), 1, {});
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            const auto v = std::uint8_t(c.in[i]);
            test::put(row, int(i), 0, {v, v, v});
        }
        const Bitmap out = resample(row, int(c.out.size()), 1, c.filter);
        EXPECT_EQ(test::blues(out), c.out) << c.name;
    }
}

// The horizontal and the vertical pass apply the same weights: a row
// resampled in width equals the same samples as a column resampled in height.
TEST(Resample, RowsAndColumnsAgree)
{
    const std::pair<int, int> sizes[] = {{37, 11}, {11, 37}, {50, 50}, {5, 1}, {1, 9}, {64, 17}};
    const Bitmap strip = test::photo_like(1, 64);
    for (ResampleFilter f : kFilters)
        for (auto [from, to] : sizes) {
            Bitmap row = solid(from, 1, {}), column = solid(1, from, {});
            for (int i = 0; i < from; ++i) {
                test::put(row, i, 0, strip.pixel(0, i));
                test::put(column, 0, i, strip.pixel(0, i));
            }
            const Bitmap r = resample(row, to, 1, f), c = resample(column, 1, to, f);
            ASSERT_EQ(r.width(), to);
            ASSERT_EQ(c.height(), to);
            for (int i = 0; i < to; ++i)
                ASSERT_EQ(r.pixel(i, 0), c.pixel(0, i)) << int(f) << " " << from << "->" << to << " at " << i;
        }
}

// Lanczos rings past a hard edge; the ringing is clamped, never wrapped.
TEST(Resample, RingingIsClampedNotWrapped)
{
    Bitmap step = solid(12, 3, {0, 0, 0});
    for (int y = 0; y < 3; ++y)
        for (int x = 6; x < 12; ++x)
            test::put(step, x, y, {255, 255, 255});
    for (int w : {25, 7, 40}) {
        const Bitmap out = resample(step, w, 5, ResampleFilter::Sharp);
        for (int y = 0; y < 5; ++y) {
            EXPECT_LE(out.pixel(0, y).g, 8) << w;
            EXPECT_LE(out.pixel(1, y).g, 8) << w;
            EXPECT_GE(out.pixel(w - 1, y).g, 247) << w;
            EXPECT_GE(out.pixel(w - 2, y).g, 247) << w;
        }
    }
}

// The channels are filtered alike, whatever the position within a vector
// block: a grey picture stays grey.
TEST(Resample, ChannelsStayTogether)
{
    Bitmap grey = solid(45, 23, {});
    const Bitmap photo = test::photo_like(45, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 45; ++x) {
            const auto v = photo.pixel(x, y).g;
            test::put(grey, x, y, {v, v, v});
        }
    for (ResampleFilter f : kFilters)
        for (auto [w, h] : {std::pair{17, 31}, std::pair{90, 7}, std::pair{45, 60}}) {
            const Bitmap out = resample(grey, w, h, f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Rgb p = out.pixel(x, y);
                    ASSERT_TRUE(p.r == p.g && p.g == p.b) << int(f) << " " << w << "x" << h << " at " << x << "," << y;
                }
        }
}

TEST(Resample, FormatsAndBadSizes)
{
    const Bitmap p8 = test::pattern(14, 9, PixelFormat::Bit8);
    const Bitmap p32 = test::pattern(14, 9, PixelFormat::Bit32);
    for (ResampleFilter f : kFilters) {
        EXPECT_EQ(resample(p8, 6, 20, f), resample(to_24(p8), 6, 20, f));
        EXPECT_EQ(resample(p32, 30, 4, f), resample(to_24(p32), 30, 4, f));
        EXPECT_EQ(resample(p32, 30, 4, f).format(), PixelFormat::Bit24);
    }
    const Bitmap src = test::photo_like(8, 8);
    EXPECT_TRUE(resample(src, 0, 5, ResampleFilter::Sharp).empty());
    EXPECT_TRUE(resample(src, 5, 0, ResampleFilter::Sharp).empty());
    EXPECT_TRUE(resample(src, -3, 5, ResampleFilter::Sharp).empty());
    EXPECT_TRUE(resample(Bitmap(), 5, 5, ResampleFilter::Sharp).empty());
    // Far beyond what can be held: an error value, not an allocation.
    EXPECT_TRUE(resample(src, 2000000000, 2000000000, ResampleFilter::Jagged).empty());
}

// Extreme factors: one pixel spread over ten thousand and back.
TEST(Resample, ExtremeFactors)
{
    const Bitmap one = solid(1, 1, {12, 34, 56});
    for (ResampleFilter f : kFilters) {
        const Bitmap wide = resample(one, 10000, 1, f);
        ASSERT_EQ(wide, solid(10000, 1, {12, 34, 56})) << int(f);
        const Bitmap tall = resample(one, 1, 10000, f);
        ASSERT_EQ(tall, solid(1, 10000, {12, 34, 56})) << int(f);
        const Bitmap back = resample(test::photo_like(10000, 2), 1, 1, f);
        ASSERT_EQ(back.width(), 1);
        ASSERT_EQ(back.height(), 1);
    }
}

TEST(Resample, AMovedPictureGivesTheBytesOfACopy)
{
    // Handed over, the source's memory takes the horizontal pass; the result
    // must not tell. Widths that shrink (in place), stay and grow, every format.
    const std::pair<int, int> sizes[][2] = {
        {{401, 37}, {80, 60}}, {{401, 37}, {400, 37}}, {{37, 41}, {37, 9}},  {{37, 41}, {75, 90}},
        {{4, 300}, {1, 1}},    {{130, 3}, {129, 3}},   {{33, 17}, {11, 17}}, {{2, 2}, {1, 5}},
    };
    const PixelFormat formats[] = {PixelFormat::Bit8, PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32};
    for (ResampleFilter f : kFilters)
        for (const auto& s : sizes)
            for (PixelFormat format : formats) {
                const Bitmap src = format == PixelFormat::Bit24 ? test::photo_like(s[0].first, s[0].second)
                                                                : test::pattern(s[0].first, s[0].second, format);
                const Bitmap expected = resample(src, s[1].first, s[1].second, f);
                Bitmap moved = src;
                const Bitmap out = resample(std::move(moved), s[1].first, s[1].second, f);
                EXPECT_TRUE(moved.empty());
                ASSERT_EQ(out, expected) << "filter " << int(f) << " bits " << int(format) << " " << s[0].first
                                         << "x" << s[0].second << " -> " << s[1].first << "x" << s[1].second;
            }
}

}  // namespace
}  // namespace lumtrex
