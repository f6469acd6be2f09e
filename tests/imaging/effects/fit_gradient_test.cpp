#include "imaging/effects/fit_size.h"
#include "imaging/effects/gradient.h"
#include "tests/imaging/effects/effects_test_util.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(FitSize, Table)
{
    struct Case {
        int pw, ph, w, h;
        FitMode mode;
        FitSize want;
    } cases[] = {
        {640, 480, 800, 600, FitMode::Exact, {800, 600}},
        {300, 1000, 800, 600, FitMode::Exact, {800, 600}},
        {500, 500, 800, 600, FitMode::Resolution, {600, 600}},
        {600, 800, 800, 600, FitMode::Resolution, {450, 600}},
        {1024, 768, 800, 600, FitMode::Resolution, {800, 600}},
        {500, 500, 800, 600, FitMode::Area, {692, 692}},    // largest square not above 480,000
        {600, 800, 800, 600, FitMode::Area, {600, 800}},
        {3, 1, 100, 100, FitMode::Area, {173, 58}},         // first width reaching 10,000
        {640, 427, 400, 1000, FitMode::Resolution, {400, 267}},
        // Halves round to even: 3 / 2 = 1.5 -> 2, 5 / 2 = 2.5 -> 2.
        {2, 1, 3, 100, FitMode::Resolution, {3, 2}},
        {2, 1, 5, 100, FitMode::Resolution, {5, 2}},
        // Typed sizes far beyond pictures: the same rule, found quickly.
        {7, 7, 2000000000, 1, FitMode::Area, {44721, 44721}},
        {7, 7, 1, 2000000000, FitMode::Area, {44722, 44722}},
        // A picture without area keeps the typed size.
        {0, 480, 800, 600, FitMode::Area, {800, 600}},
        {640, 0, 800, 600, FitMode::Resolution, {800, 600}},
    };
    for (const auto& c : cases) {
        const FitSize got = fit_size(c.pw, c.ph, c.w, c.h, c.mode);
        EXPECT_EQ(got, c.want) << c.pw << "x" << c.ph << " into " << c.w << "x" << c.h << " mode " << int(c.mode)
                               << ": got " << got.width << "x" << got.height;
    }
}

TEST(Drawback, RowsStepTowardTheSecondColour)
{
    Bitmap b = Bitmap::make(4, 3, PixelFormat::Bit24);
    drawback(b, {0, 0, 0}, {255, 100, 10});
    // Row k = (k + 1) / 3 of the way: 85, 33.3, 3.3; 170, 66.7, 6.7; the end.
    const Rgb rows[] = {{85, 33, 3}, {170, 67, 7}, {255, 100, 10}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.pixel(x, y), rows[y]) << y;

    // Two rows from (0, 0, 0) to (3, 1, 5): 1.5, 0.5, 2.5 round to even.
    Bitmap h = Bitmap::make(2, 2, PixelFormat::Bit32);
    drawback(h, {0, 0, 0}, {3, 1, 5});
    EXPECT_EQ(h.pixel(1, 0), (Rgb{2, 0, 2}));
    EXPECT_EQ(h.pixel(1, 1), (Rgb{3, 1, 5}));
    EXPECT_EQ(h.alpha_at(1, 1), 255);

    // Downward gradients, and an indexed picture becomes 24 bits.
    Bitmap d = Bitmap::make(3, 4, PixelFormat::Bit8);
    drawback(d, {200, 10, 255}, {100, 10, 0});
    ASSERT_EQ(d.format(), PixelFormat::Bit24);
    EXPECT_EQ(d.pixel(2, 0), (Rgb{175, 10, 191}));  // 200 - 25; 255 - 63.75
    EXPECT_EQ(d.pixel(0, 3), (Rgb{100, 10, 0}));
}

}  // namespace
}  // namespace lumtrex
