#include "imaging/pixels/quantize.h"
#include "imaging/pixels/depth.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace lumtrex {
namespace {

// A 24-bit picture from rows of colours.
Bitmap picture(const std::vector<std::vector<Rgb>>& rows)
{
    Bitmap b = Bitmap::make(int(rows[0].size()), int(rows.size()), PixelFormat::Bit24);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = rows[std::size_t(y)][std::size_t(x)];
            b.row(y)[3 * x] = c.b;
            b.row(y)[3 * x + 1] = c.g;
            b.row(y)[3 * x + 2] = c.r;
        }
    return b;
}

Bitmap grey_picture(const std::vector<std::vector<int>>& rows)
{
    std::vector<std::vector<Rgb>> c;
    for (const auto& r : rows) {
        c.emplace_back();
        for (int v : r)
            c.back().push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    }
    return picture(c);
}

std::vector<std::vector<int>> indices(const Bitmap& b)
{
    std::vector<std::vector<int>> out(std::size_t(b.height()));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            out[std::size_t(y)].push_back(b.index_at(x, y));
    return out;
}

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST(Octree, HandWorkedPalettes)
{
    struct Case {
        const char* what;
        std::vector<Rgb> pixels;  // one row, read left to right
        int target;
        Palette expected;
    };
    const Case cases[] = {
        // Child index bits are red, green, blue from most to least significant, and
        // the palette follows tree order, not the order the colours came in.
        {"tree order", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, 8, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}},
        // (0,0,0) and (0,0,1) hang under one depth-7 node, (0,0,3) and (0,0,2) under a
        // newer one. The fourth leaf forces a merge; the newer node is at the front
        // of the depth-7 list, so it is merged: (3 + 3 + 2) / 3 = 2, truncated.
        {"newest node merged first",
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {0, 0, 3}, {0, 0, 2}},
         3,
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
        // White's chain of single-child nodes is newest at depth 7 and merged first
        // without freeing a leaf; the next depth-7 node joins black and (0,0,1).
        {"deepest list first", {{0, 0, 0}, {0, 0, 1}, kWhite}, 2, {kBlack, kWhite}},
        // One colour: everything ends in the root, the integer average of all pixels.
        {"single colour", {{10, 20, 30}, {11, 21, 31}, {13, 23, 33}}, 1, {{11, 21, 31}}},
    };
    for (const Case& c : cases) {
        const Palette p = octree_palette(picture({c.pixels}), c.target);
        ASSERT_EQ(p.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i], c.expected[i]) << c.what << " entry " << i << ": " << int(p[i].r) << ","
                                           << int(p[i].g) << "," << int(p[i].b);
        }
    }
}

TEST(Octree, PhotoStaysWithinTargetAndFewColoursSurvive)
{
    const Bitmap photo = test::photo_like(160, 120);
    for (int target : {256, 236, 16, 2}) {
        const Palette p = octree_palette(photo, target);
        EXPECT_LE(int(p.size()), target);
        EXPECT_GE(int(p.size()), target / 2) << target;
    }
    // A picture with fewer colours than the target keeps exactly its colours, and
    // 32-bit pictures are read like 24-bit ones.
    const Bitmap few = test::pattern(9, 7, PixelFormat::Bit4);
    std::set<std::tuple<int, int, int>> expected, got;
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x) {
            const Rgb c = few.pixel(x, y);
            expected.insert({c.r, c.g, c.b});
        }
    for (const Rgb& c : octree_palette(to_32(few), 256))
        got.insert({c.r, c.g, c.b});
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(octree_palette(Bitmap{}, 256).empty());
}

TEST(NearestMapper, CellTableTieRules)
{
    // (8,8,8) and (9,9,9) share a cell: the lower index keeps it, although entry 1
    // is nearer to (15,15,15).
    EXPECT_EQ(NearestMapper({{8, 8, 8}, {9, 9, 9}}).map({15, 15, 15}), 0);
    // An empty cell takes the smallest |dr|+|dg|+|db|; equal distances the lower index.
    EXPECT_EQ(NearestMapper({{0, 0, 0}, {20, 0, 0}}).map({10, 0, 0}), 0);
    EXPECT_EQ(NearestMapper({{20, 0, 0}, {0, 0, 0}}).map({10, 0, 0}), 0);
    EXPECT_EQ(NearestMapper({{0, 0, 0}, {20, 0, 0}}).map({11, 0, 0}), 1);
    // The first colour seen in a cell decides for every later colour of that cell.
    NearestMapper m({{0, 0, 0}, {20, 0, 0}});
    EXPECT_EQ(m.map({9, 0, 0}), 0);
    EXPECT_EQ(m.map({15, 0, 0}), 0);
    EXPECT_EQ(NearestMapper({{0, 0, 0}, {20, 0, 0}}).map({15, 0, 0}), 1);
}

TEST(NearestMapper, ColourInThePaletteKeepsItsOwnEntry)
{
    // (9,9,9) shares its cell with (8,8,8) but is in the palette: it maps to itself.
    NearestMapper m({{8, 8, 8}, {9, 9, 9}, {9, 9, 9}});
    EXPECT_EQ(m.map({9, 9, 9}), 1);
    EXPECT_EQ(m.map({15, 15, 15}), 0);  // not in the palette: the cell decides
    EXPECT_EQ(m.map({8, 8, 8}), 0);

    // 256 greys stay 256 greys through every reduction to 8 bits.
    Bitmap greys = Bitmap::make(16, 16, PixelFormat::Bit24);
    for (int i = 0; i < 256; ++i)
        std::memset(greys.row(i / 16) + 3 * (i % 16), i, 3);
    const Palette ramp = octree_palette(greys, 256);
    ASSERT_EQ(ramp.size(), 256u);
    for (const Bitmap& b : {map_nearest(greys, ramp), dither_fs(greys, ramp, false),
                            to_output_format(greys, PixelFormat::Bit8),
                            reduce_for_gif(greys, GifPalette::Adaptive, true)}) {
        ASSERT_FALSE(b.empty());
        for (int i = 0; i < 256; ++i) {
            const Rgb c = b.pixel(i % 16, i / 16);
            EXPECT_EQ(c, (Rgb{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)})) << i;
        }
    }
}

TEST(Dither, HandWorkedCases)
{
    struct Case {
        const char* what;
        Bitmap src;
        Palette palette;
        bool web;
        std::vector<std::vector<int>> expected;
    };
    // Web levels: grey v gives index 43 * level. Worked through:
    //  (0,0) 100 -> level 2 (102), error -2: 7*-2 right, 5*-2 below, 1*-2 below right.
    //  (1,0) 120 + (-14 + 8) / 16 = 120 + 0 (truncated toward zero) -> level 2, error 18:
    //        3*18 below-behind to (0,1), 5*18 below to (1,1).
    //  Row 1 runs right to left.
    //  (1,1) 35 + (-2 + 90 + 8) / 16 = 41 -> level 0, error 41: 7*41 ahead to (0,1).
    //  (0,1) 78 + (-10 + 54 + 287 + 8) / 16 = 99 -> level 2.
    const Case cases[] = {
        {"web 2x2", grey_picture({{100, 120}, {78, 35}}), web_palette(), true, {{86, 86}, {86, 0}}},
        // Constant mid grey: the first row only receives errors from the left and never
        // climbs to level 3; later rows mix levels 2 and 3.
        {"web constant 128",
         grey_picture(std::vector<std::vector<int>>(4, std::vector<int>(4, 128))),
         web_palette(),
         true,
         {{86, 86, 86, 86}, {86, 129, 129, 86}, {86, 129, 86, 129}, {129, 86, 129, 86}}},
        // Other palettes go through the nearest-colour table: 100 -> black, error 100;
        // 100 + (700 + 8) / 16 = 144 -> white.
        {"black and white", grey_picture({{100, 100}}), {kBlack, kWhite}, false, {{0, 1}}},
        // A palette that holds every colour leaves nothing to diffuse.
        {"exact palette", grey_picture({{0, 255, 0}, {255, 0, 255}}), {kBlack, kWhite}, false,
         {{0, 1, 0}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        const Bitmap out = dither_fs(c.src, c.palette, c.web);
        ASSERT_EQ(out.format(), PixelFormat::Bit8) << c.what;
        EXPECT_EQ(out.palette(), c.palette) << c.what;
        EXPECT_EQ(indices(out), c.expected) << c.what;
    }
}

TEST(Dither, ConstantGreyKeepsItsMeanOnTheWebPalette)
{
    const Bitmap out =
        dither_fs(grey_picture(std::vector<std::vector<int>>(32, std::vector<int>(32, 128))), web_palette(), true);
    long sum = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int i = out.index_at(x, y);
            ASSERT_TRUE(i == 86 || i == 129) << x << "," << y;
            sum += out.pixel(x, y).g;
        }
    EXPECT_NEAR(double(sum) / (32 * 32), 128.0, 2.0);
}

TEST(Palettes, SystemAndWeb)
{
    const Palette expected_sys = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    // Two colours: octree entries 10 and 11 in tree order, then black padding up to entry 245.
    const Palette p = system_palette(picture({{{0, 0, 200}, {40, 0, 0}}}));
    ASSERT_EQ(p.size(), 256u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p[std::size_t(i)], expected_sys[std::size_t(i)]) << i;
        EXPECT_EQ(p[std::size_t(246 + i)], expected_sys[std::size_t(10 + i)]) << 246 + i;
    }
    EXPECT_EQ(p[10], (Rgb{40, 0, 0}));
    EXPECT_EQ(p[11], (Rgb{0, 0, 200}));
    for (int i = 12; i < 246; ++i)
        EXPECT_EQ(p[std::size_t(i)], kBlack) << i;

    const Palette web = web_palette();
    ASSERT_EQ(web.size(), 216u);
    EXPECT_EQ(web[0], kBlack);
    EXPECT_EQ(web[36 * 1 + 6 * 4 + 5], (Rgb{51, 204, 255}));
    EXPECT_EQ(web[215], kWhite);
}

TEST(ReduceForGif, EveryOptionGivesAnEightBitFrameOfItsPalette)
{
    const Bitmap photo = test::photo_like(48, 40);
    struct Case {
        GifPalette option;
        bool dither;
        std::size_t palette_size;
    };
    for (const Case c : {Case{GifPalette::Adaptive, false, 0}, Case{GifPalette::Adaptive, true, 0},
                         Case{GifPalette::System, false, 256}, Case{GifPalette::Web, false, 216}}) {
        const Bitmap out = reduce_for_gif(photo, c.option, c.dither);
        ASSERT_EQ(out.format(), PixelFormat::Bit8);
        ASSERT_EQ(out.width(), 48);
        EXPECT_EQ(out.palette(), gif_palette(photo, c.option));
        if (c.palette_size) {
            EXPECT_EQ(out.palette().size(), c.palette_size);
        }
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_LT(std::size_t(out.index_at(x, y)), out.palette().size());
    }
    // Without diffusion every pixel is its table colour; with a palette that holds
    // every colour of the picture both ways reproduce it exactly.
    const Bitmap few = to_24(test::pattern(13, 5, PixelFormat::Bit8));
    for (bool dither : {false, true}) {
        const Bitmap out = reduce_for_gif(few, GifPalette::Adaptive, dither);
        EXPECT_EQ(to_24(out), few) << dither;
    }
    EXPECT_EQ(map_nearest(few, {kBlack, kWhite}).palette().size(), 2u);
    EXPECT_TRUE(reduce_for_gif(Bitmap{}, GifPalette::Web, true).empty());
}

}  // namespace
}  // namespace lumtrex
