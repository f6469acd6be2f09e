/*
 * Checks the four blends (text_mix, color_mix, color_add and color_mask) against pixel values
 * worked by hand. It also checks where a source lands at any offset, including the limits of int,
 * and what a mask smaller than its source does. Further tests cover destinations of 8, 24 and 32
 * bits, a mask blend run on the whole picture against one run row by row, and empty pictures. Each
 * test builds small pictures with test::solid or test::put, blends into a copy of a destination
 * and compares whole pixels or whole bitmaps.
 */
#include "imaging/effects/blend.h"
#include "tests/imaging/effects/effects_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace lumtrex {
namespace {

using test::solid;

// One source pixel blended onto one destination pixel, channel by channel.
TEST(Blend, HandWorkedPixels)
{
    // Each case wraps one blend with its weight and the offset (0, 0), and gives the source,
    // destination and expected colour of a single pixel.
    struct Case {
        std::string name;
        std::function<void(const Bitmap&, Bitmap&)> op;
        Rgb s, d, out;
    } cases[] = {
        {"text_mix 50 halves and truncates", [](auto& s, auto& d) { text_mix(s, d, 50); },
         {255, 255, 255}, {0, 0, 1}, {127, 127, 128}},
        // a = 30: round(1.5) = 2 and round(3.5) = 4; round(0.3 * 45 = 13.5) = 14,
        // round(0.7 * 5) = 4; 0.3 * 255 + 0.7 * 255 = 76.5 -> 76 and 178.5 -> 178.
        {"text_mix 30 rounds halves to even", [](auto& s, auto& d) { text_mix(s, d, 30); },
         {5, 45, 255}, {5, 5, 255}, {6, 18, 254}},
        {"text_mix 100 takes the source", [](auto& s, auto& d) { text_mix(s, d, 100); },
         {9, 0, 0}, {200, 100, 50}, {9, 0, 0}},
        {"text_mix leaves black out", [](auto& s, auto& d) { text_mix(s, d, 80); },
         {0, 0, 0}, {200, 100, 50}, {200, 100, 50}},
        {"color_mix 50 clamps 128 + 128", [](auto& s, auto& d) { color_mix(s, d, 0, 0, 50); },
         {255, 255, 1}, {255, 1, 1}, {255, 128, 0}},
        {"color_mix 100 copies black too", [](auto& s, auto& d) { color_mix(s, d, 0, 0, 100); },
         {0, 0, 0}, {200, 100, 50}, {0, 0, 0}},
        {"color_mix 0 keeps", [](auto& s, auto& d) { color_mix(s, d, 0, 0, 0); },
         {10, 20, 30}, {200, 100, 50}, {200, 100, 50}},
        {"color_add adds round(k s)", [](auto& s, auto& d) { color_add(s, d, 0, 0, 50, AddMode::Add); },
         {5, 200, 100}, {10, 200, 0}, {12, 255, 50}},
        // The crop overlay: 80 percent of 170 is 136, not below 0.
        {"color_add subtracts", [](auto& s, auto& d) { color_add(s, d, 0, 0, 80, AddMode::Subtract); },
         {170, 170, 170}, {100, 200, 136}, {0, 64, 0}},
        {"color_add leaves black out", [](auto& s, auto& d) { color_add(s, d, 0, 0, 100, AddMode::Add); },
         {0, 0, 0}, {10, 20, 30}, {10, 20, 30}},
    };
    // Each case gets a fresh 1 x 1 source and destination, so no case sees another's result.
    for (const auto& c : cases) {
        const Bitmap s = solid(1, 1, c.s);
        Bitmap d = solid(1, 1, c.d);
        c.op(s, d);
        const Rgb got = d.pixel(0, 0);
        // The channels are cast to int because a std::uint8_t would stream as a character rather
        // than as a number.
        EXPECT_EQ(got, c.out) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

// Mask pixels and opacities with their hand-worked alpha.
TEST(Blend, ColorMask)
{
    // The mask colour sets alpha through its sum. With the source, the destination and the
    // opacity, that gives the one expected pixel.
    struct Case {
        std::string name;
        Rgb mask;
        int opacity;
        Rgb s, d, out;
    } cases[] = {
        {"white, 100: the source", {255, 255, 255}, 100, {1, 2, 3}, {200, 100, 50}, {1, 2, 3}},
        {"black: unchanged", {0, 0, 0}, 100, {1, 2, 3}, {200, 100, 50}, {200, 100, 50}},
        // m = 100, opacity 1: 100 - 252.45 < 0, alpha 0.
        {"mean 100 at opacity 1", {100, 100, 100}, 1, {255, 255, 255}, {0, 7, 50}, {0, 7, 50}},
        // m = 100, opacity 100: alpha = 100 / 255; 255 a = 100, 200 a = 78.4,
        // 50 (1 - a) = 30.4, 255 (1 - a) = 155.
        {"mean 100 at opacity 100", {50, 100, 150}, 100, {255, 200, 0}, {0, 50, 255}, {100, 108, 155}},
        // White at opacity 50: alpha = (255 - 127.5) / 255 = 1/2 exactly, so
        // 0.5 * 1 = 0.5 -> 0 and 0.5 * 3 = 1.5 -> 2.
        {"white at opacity 50, halves to even", {255, 255, 255}, 50, {1, 3, 255}, {1, 3, 255}, {0, 4, 255}},
    };
    for (const auto& c : cases) {
        const Bitmap s = solid(1, 1, c.s), m = solid(1, 1, c.mask);
        Bitmap d = solid(1, 1, c.d);
        // All cases blend at (0, 0), so the mask pixel read is the one under the source pixel.
        color_mask(s, m, d, 0, 0, c.opacity);
        const Rgb got = d.pixel(0, 0);
        EXPECT_EQ(got, c.out) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

// A 6 x 4 source of distinct pixels, placed anywhere on a 5 x 3 picture at
// opacity 100, replaces exactly the pixels it covers.
TEST(Blend, Placement)
{
    // Each source pixel differs from every other in the channels set from x and y, so a wrong
    // offset shows up as a wrong colour.
    Bitmap src = solid(6, 4, {});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            test::put(src, x, y, {std::uint8_t(10 + x), std::uint8_t(20 + y), 200});
    // With a white mask at opacity 100, alpha in 15300ths is 20 * 765 - 15300 + 15300 = 15300,
    // exactly 1, so color_mask must copy the source just as color_mix at 100 does.
    const Bitmap white = solid(6, 4, {255, 255, 255});
    // The places put the source inside, partly off each edge, wholly off the picture, and at the
    // limits of int. -2147483647 - 1 is spelled that way because the literal 2147483648 does not
    // fit in int.
    const std::pair<int, int> places[] = {{0, 0}, {-2, 0}, {-20, 0}, {0, -3}, {3, 1}, {4, 2}, {-5, -3}, {5, 0},
                                          {0, 3}, {-6, 0}, {-2147483647 - 1, 0}, {0, -2147483647 - 1},
                                          {2147483647, 2147483647}};
    for (auto [px, py] : places) {
        // Each place starts again from the same photo-like picture, so both blends get identical
        // destinations.
        const Bitmap before = test::photo_like(5, 3);
        Bitmap mixed = before, masked = before;
        color_mix(src, mixed, px, py, 100);
        color_mask(src, white, masked, px, py, 100);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // This is worked out in long long because for px = INT_MIN, 0 - px is 2147483648,
                // which int cannot hold.
                const long long sx = (long long)x - px, sy = (long long)y - py;
                // A destination pixel is covered only when its source coordinate lies inside the 6
                // x 4 source. Any other pixel must stay as it was.
                const bool covered = sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
                const Rgb want = covered ? src.pixel(int(sx), int(sy)) : before.pixel(x, y);
                ASSERT_EQ(mixed.pixel(x, y), want) << "color_mix at " << px << "," << py << " pixel " << x << "," << y;
                ASSERT_EQ(masked.pixel(x, y), want) << "color_mask at " << px << "," << py;
            }
    }
}

// The source at (1, 1) covers destination columns 1 to 4 and rows 1 to 3. Only source pixels (0,
// 0) and (1, 0) have a mask pixel, and it is white, so only destination (1, 1) and (2, 1) take the
// source's 9.
TEST(Blend, MaskSmallerThanSourceIsBlackBeyondIt)
{
    const Bitmap src = solid(4, 3, {9, 9, 9});
    const Bitmap mask = solid(2, 1, {255, 255, 255});
    Bitmap d = solid(5, 5, {100, 100, 100});
    color_mask(src, mask, d, 1, 1, 100);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool covered = (x == 1 || x == 2) && y == 1;
            EXPECT_EQ(d.pixel(x, y).r, covered ? 9 : 100) << x << "," << y;
        }
}

// Blends onto 32-bit pictures keep the fourth byte and match the 24-bit
// result; a destination below 24 bits becomes 24 bits; sources of any
// format are read through their 24-bit copy.
TEST(Blend, DestinationAndSourceFormats)
{
    const Bitmap src = test::photo_like(19, 7);
    const Bitmap mask = test::pattern(19, 7, PixelFormat::Bit24);
    const Bitmap base32 = test::pattern(23, 9, PixelFormat::Bit32);
    // Each op has its own offset. color_mix at (4, -1) starts above the picture and color_sub at
    // (-2, 2) starts to its left.
    const std::pair<const char*, std::function<void(Bitmap&)>> ops[] = {
        {"text_mix", [&](Bitmap& d) { text_mix(src, d, 40); }},
        {"color_add", [&](Bitmap& d) { color_add(src, d, 3, 1, 60, AddMode::Add); }},
        {"color_sub", [&](Bitmap& d) { color_add(src, d, -2, 2, 60, AddMode::Subtract); }},
        {"color_mix", [&](Bitmap& d) { color_mix(src, d, 4, -1, 35); }},
        {"color_mask", [&](Bitmap& d) { color_mask(src, mask, d, 1, 1, 70); }},
    };
    for (const auto& [name, op] : ops) {
        // The same op runs on the 32-bit picture and on its 24-bit copy, so the two results can be
        // compared byte for byte.
        Bitmap d32 = base32, d24 = to_24(base32);
        op(d32);
        op(d24);
        EXPECT_EQ(test::alphas(d32), test::alphas(base32)) << name;
        EXPECT_EQ(to_24(d32), d24) << name;
        // This check fails if the op left the picture as it was, which would let the two checks
        // above pass without testing anything.
        EXPECT_NE(d24, to_24(base32)) << name << " changed nothing";

        // The 8-bit result must equal the op applied to its 24-bit copy, which includes ending as
        // that 24-bit picture.
        Bitmap d8 = test::pattern(23, 9, PixelFormat::Bit8), want = to_24(d8);
        op(d8);
        op(want);
        EXPECT_EQ(d8, want) << name << " on 8 bits";
    }
    // A 32-bit source counts by its colour bytes only.
    Bitmap a = to_24(base32), b = a;
    // This is the same blend from a 32-bit source and from that source's 24-bit copy. The
    // destinations must match, so the source's fourth byte plays no part.
    color_mix(test::pattern(23, 9, PixelFormat::Bit32), a, 0, 0, 45);
    color_mix(to_24(test::pattern(23, 9, PixelFormat::Bit32)), b, 0, 0, 45);
    EXPECT_EQ(a, b);
}

// A large mask blend builds its per-sum tables at once, a small one as sums
// occur: blending row by row gives the same bytes as the whole picture.
TEST(Blend, ColorMaskLargeEqualsRowByRow)
{
    // The mask's channels come from x * 3, y * 5 and x * y, cut to 8 bits, which spreads the mask
    // sums across the rows.
    const Bitmap src = test::photo_like(90, 50);
    Bitmap mask = Bitmap::make(90, 50, PixelFormat::Bit24);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 90; ++x)
            test::put(mask, x, y, {std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t((x * y) & 255)});
    const Bitmap base = test::pattern(90, 50, PixelFormat::Bit24);
    // At opacity 1, alpha in 15300ths is 20 S - 15147, which is positive only for S >= 758. These
    // mask sums reach at most 255 + 245 + 255 = 755, so nothing may change at that opacity.
    for (int opacity : {100, 63, 1}) {
        Bitmap whole = base;
        color_mask(src, mask, whole, 0, 0, opacity);
        std::vector<Bitmap> rows;
        for (int y = 0; y < 50; ++y) {
            // Each row blends as its own one-row destination, source and mask, so the
            // small-picture path is the one used.
            rows.push_back(test::row_of(base, y));
            color_mask(test::row_of(src, y), test::row_of(mask, y), rows.back(), 0, 0, opacity);
        }
        // Stacking the blended rows must give exactly the bytes of the blend on the whole picture.
        EXPECT_EQ(whole, test::stack_rows(rows)) << opacity;
        if (opacity > 1) {
            EXPECT_NE(whole, base);
        }
    }
}

TEST(Blend, EmptyPicturesChangeNothing)
{
    Bitmap d = solid(3, 3, {1, 2, 3});
    // A default-constructed Bitmap is the empty picture.
    const Bitmap before = d, empty;
    text_mix(empty, d, 50);
    color_add(empty, d, 0, 0, 50, AddMode::Add);
    color_mix(empty, d, 0, 0, 50);
    color_mask(empty, empty, d, 0, 0, 50);
    // With an empty mask, every source pixel lies beyond the mask and counts as black, so d must
    // stay as it was even though it is its own source.
    color_mask(d, empty, d, 0, 0, 50);
    EXPECT_EQ(d, before);
    Bitmap none;
    // Blending into an empty destination must leave it empty; it must not grow to the source's
    // size.
    color_mix(before, none, 0, 0, 50);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace lumtrex
