// Pictures with a colour profile converted to sRGB, against colours worked out
// by hand from the colour spaces' definitions (tests/support/icc_fixture.h).
#include "imaging/codecs/to_srgb.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lumtrex {
namespace {

using test::Space;

// Every mix of ten levels per channel, dark to light, greys and saturated
// colours alike: 25 x 40 pixels (a width whose rows are padded).
Bitmap grid(PixelFormat f)
{
    const std::uint8_t levels[10] = {0, 1, 10, 50, 100, 128, 180, 220, 254, 255};
    Bitmap b = Bitmap::make(25, 40, f);
    for (int i = 0; i < 1000; ++i) {
        std::uint8_t* p = b.row(i / 25) + (i % 25) * (f == PixelFormat::Bit32 ? 4 : 3);
        p[0] = levels[i % 10];            // blue
        p[1] = levels[i / 10 % 10];       // green
        p[2] = levels[i / 100];           // red
        if (f == PixelFormat::Bit32)
            p[3] = std::uint8_t(i * 7);   // alpha: every value turns up
    }
    return b;
}

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

struct Case {
    const char* name;
    Space space;
    PixelFormat format;
};

class ToSrgb : public ::testing::TestWithParam<Case> {};

TEST_P(ToSrgb, EveryPixelWithinOneLevelOfTheReference)
{
    const Case& c = GetParam();
    const Bitmap before = grid(c.format);
    Bitmap after = before;
    ASSERT_TRUE(to_srgb(after, test::profile_of(c.space)));
    int worst = 0, changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const Rgb want = test::srgb_of(c.space, before.pixel(x, y));
            const int d = distance(after.pixel(x, y), want);
            worst = std::max(worst, d);
            EXPECT_LE(d, 1) << "pixel " << x << "," << y;
            changed += after.pixel(x, y) != before.pixel(x, y);
            EXPECT_EQ(after.alpha_at(x, y), before.alpha_at(x, y)) << "alpha is left alone";
        }
    EXPECT_GT(changed, 500) << "the colours moved";
    // Row padding is untouched.
    for (int y = 0; y < after.height(); ++y)
        for (std::size_t k = std::size_t(after.width()) * (c.format == PixelFormat::Bit32 ? 4 : 3); k < after.stride(); ++k)
            EXPECT_EQ(after.row(y)[k], before.row(y)[k]);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ToSrgb,
                         ::testing::Values(Case{"p3_24", Space::DisplayP3, PixelFormat::Bit24},
                                           Case{"p3_32", Space::DisplayP3, PixelFormat::Bit32},
                                           Case{"adobe_24", Space::AdobeRgb, PixelFormat::Bit24},
                                           Case{"adobe_32", Space::AdobeRgb, PixelFormat::Bit32}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A photo large enough to be shared out over several threads comes out the
// same as through one.
TEST(ToSrgbLarge, BandsMeetExactly)
{
    Bitmap big = test::photo_like(1500, 1501);
    const QByteArray adobe = test::profile_of(Space::AdobeRgb);
    Bitmap one_row = Bitmap::make(big.width(), 1, PixelFormat::Bit24);
    Bitmap whole = big;
    ASSERT_TRUE(to_srgb(whole, adobe));
    for (int y = 0; y < big.height(); y += 37) {
        std::copy(big.row(y), big.row(y) + big.width() * 3, one_row.row(0));
        ASSERT_TRUE(to_srgb(one_row, adobe));
        EXPECT_TRUE(std::equal(one_row.row(0), one_row.row(0) + big.width() * 3, whole.row(y))) << "row " << y;
    }
    for (int y : {0, 500, 1000, 1500})
        for (int x = 0; x < big.width(); x += 101)
            EXPECT_LE(distance(whole.pixel(x, y), test::srgb_of(Space::AdobeRgb, big.pixel(x, y))), 1);
}

// An indexed picture keeps its indices; its palette is converted.
TEST(ToSrgbPalette, PaletteConverted)
{
    Bitmap b = Bitmap::make(3, 2, PixelFormat::Bit8);
    const Palette pal{{255, 0, 0}, {0, 200, 30}, {90, 90, 90}, {250, 250, 250}};
    b.set_palette(pal);
    for (int i = 0; i < 6; ++i)
        b.set_index(i % 3, i / 3, i % 4);
    Bitmap after = b;
    ASSERT_TRUE(to_srgb(after, test::profile_of(Space::DisplayP3)));
    ASSERT_EQ(after.palette().size(), pal.size());
    for (std::size_t i = 0; i < pal.size(); ++i)
        EXPECT_LE(distance(after.palette()[i], test::srgb_of(Space::DisplayP3, pal[i])), 1) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after.index_at(i % 3, i / 3), b.index_at(i % 3, i / 3));
}

// Nothing to convert, or nothing that can be: the picture stays as it was.
TEST(ToSrgbRefused, PixelsUnchanged)
{
    const QByteArray p3 = test::profile_of(Space::DisplayP3);
    QByteArray bad_tags = p3;
    bad_tags.replace(128, 4, QByteArray(4, '\x7f'));  // a tag count no profile has
    QByteArray grey = p3;
    grey.replace(16, 4, "GRAY");
    QByteArray cmyk = p3;
    cmyk.replace(16, 4, "CMYK");
    const struct {
        const char* why;
        QByteArray icc;
    } cases[] = {
        {"no profile", {}},
        {"sRGB already", test::srgb_profile()},
        {"not a profile", QByteArray(600, 'x')},
        {"cut short", p3.left(p3.size() / 2)},
        {"damaged tag table", bad_tags},
        {"grey profile", grey},
        {"CMYK profile", cmyk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32}) {
            const Bitmap before = grid(f);
            Bitmap after = before;
            EXPECT_FALSE(to_srgb(after, c.icc));
            EXPECT_TRUE(after == before);
        }
    }
    // A 16-bit picture has no room for the change.
    Bitmap hi = to_hicolor(grid(PixelFormat::Bit24), PixelFormat::Bit16);
    const Bitmap hi_before = hi;
    EXPECT_FALSE(to_srgb(hi, p3));
    EXPECT_TRUE(hi == hi_before);
}

}  // namespace
}  // namespace lumtrex
