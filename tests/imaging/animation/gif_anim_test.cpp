// Reading animated GIFs and drawing their frames one after another.
#include "imaging/animation/gif_anim.h"
#include "tests/imaging/animation/gif_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace lumtrex {
namespace {

using test::raw_gif;
using test::RawFrame;
using test::solid_frame;

// Global table with index 0 red, 1 green, 2 blue and 3 black, which letters() shows as R, G, B and
// K.
const Palette kRgbk = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};

// The canvas as one letter per pixel (R, G, B, K = black, W = white, ? = other), rows joined by '/'.
std::string letters(const Bitmap& b)
{
    std::string s;
    for (int y = 0; y < b.height(); ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = b.pixel(x, y);
            // Any colour outside the five known ones shows as '?', so an unexpected colour is
            // visible in a failure message.
            s += c == Rgb{255, 0, 0} ? 'R' : c == Rgb{0, 255, 0} ? 'G' : c == Rgb{0, 0, 255} ? 'B'
                 : c == Rgb{0, 0, 0} ? 'K' : c == Rgb{255, 255, 255} ? 'W' : '?';
        }
    }
    return s;
}

// Adds a control extension with the given disposal. A negative `transparent` turns transparency
// off and sets the index to 0.
RawFrame with_control(RawFrame f, int disposal, int transparent = -1)
{
    f.gce = true;
    f.disposal = disposal;
    f.transparent = transparent >= 0;
    f.transparent_index = transparent >= 0 ? transparent : 0;
    return f;
}

TEST(GifReader, ReadsFramesPalettesControlAndLoop)
{
    // Frame a covers 3x2 at the origin in colour 1, with disposal 2 and a delay of 25.
    RawFrame a = with_control(solid_frame(0, 0, 3, 2, 1), 2);
    a.delay = 25;
    // Frame b is built by hand with disposal 1, transparent index 0 and its own 3-entry colour
    // table.
    RawFrame b = with_control(RawFrame{}, 1, 0);
    b.left = 1;
    b.top = 1;
    b.width = 2;
    b.height = 9;  // interlaced: rows come in the order 0, 8, 4, 2, 6, 1, 3, 5, 7
    b.interlaced = true;
    b.local = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Row y holds the indices y%3 and (y+1)%3. For example, row 4 is 1, 2, so every row differs
    // from its neighbours and any mistake in interlace order shows.
    for (int y = 0; y < 9; ++y)
        b.pixels.insert(b.pixels.end(), {std::uint8_t(y % 3), std::uint8_t((y + 1) % 3)});
    // The 5x10 screen holds frame b at (1,1) with height 9. The final 3 is the loop count written
    // into the file.
    const GifReadResult r = read_gif_animation(raw_gif(5, 10, kRgbk, {a, b}, 3));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const GifAnimation& g = r.animation;
    EXPECT_EQ(g.screen_width, 5);
    EXPECT_EQ(g.screen_height, 10);
    EXPECT_EQ(g.loop_count, 3);
    ASSERT_EQ(g.frames.size(), 2u);
    EXPECT_FALSE(g.frames[0].local_palette);
    EXPECT_EQ(g.frames[0].palette, kRgbk);
    EXPECT_EQ(g.frames[0].control.delay, 25);
    EXPECT_EQ(g.frames[0].control.disposal, 2);
    EXPECT_FALSE(g.frames[0].control.transparent);
    EXPECT_TRUE(g.frames[1].local_palette);
    // The 3-entry local table comes back padded to 4 entries with black.
    EXPECT_EQ(g.frames[1].palette, (Palette{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}}));
    EXPECT_TRUE(g.frames[1].control.transparent);
    EXPECT_EQ(g.frames[1].left, 1);
    EXPECT_EQ(g.frames[1].top, 1);
    // The pixels must come back in plain top-to-bottom order, so the reader must undo the
    // interlacing.
    EXPECT_EQ(g.frames[1].pixels, b.pixels);
}

// One compositing scenario: a trace name, the frames, the global table, and the expected canvas in
// letters() form.
struct CompositeCase {
    const char* name;
    std::vector<RawFrame> frames;
    Palette global;
    std::string expected;  // canvas after the last frame
};

TEST(GifCompositor, DrawsFramesAsTheAnimationShowsThem)
{
    const RawFrame red = solid_frame(0, 0, 4, 2, 0);
    const RawFrame green_dot = solid_frame(1, 0, 1, 1, 1);
    // holes is all index 2, apart from its first pixel (index 1, green) and its last pixel at
    // (3,1) (index 3, black).
    RawFrame holes = solid_frame(0, 0, 4, 2, 2);  // index 2 is see-through here
    holes.pixels[0] = 1;
    holes.pixels[7] = 3;
    // A 1x1 frame at (2,1) whose index 0 is blue in its own table but red in the global one.
    RawFrame own_table = solid_frame(2, 1, 1, 1, 0);
    own_table.local = {{0, 0, 255}, {9, 9, 9}};
    // With an empty global table this frame has no colours at all. The expected all-W canvas shows
    // that an untouched canvas is white.
    RawFrame no_table = solid_frame(0, 0, 4, 2, 0);

    // In the disposal 2 case each frame is cleared to white before the next, so only the last
    // frame's blue pixel at (3,1) remains. In the off-screen case only (3,1) of the 5x5 frame
    // lands on the canvas, and the frame at (9,9) changes nothing.
    const std::vector<CompositeCase> cases = {
        {"disposal 1 accumulates", {with_control(red, 1), green_dot}, kRgbk, "RGRR/RRRR"},
        {"no control extension leaves the canvas", {red, green_dot}, kRgbk, "RGRR/RRRR"},
        {"first frame's disposal 2 clears before each next frame",
         {with_control(red, 2), with_control(green_dot, 2), solid_frame(3, 1, 1, 1, 2)}, kRgbk, "WWWW/WWWB"},
        {"disposal 3 leaves the canvas", {with_control(red, 3), green_dot}, kRgbk, "RGRR/RRRR"},
        {"transparent pixels leave the canvas", {red, with_control(holes, 1, 2)}, kRgbk, "GRRR/RRRK"},
        {"a later table does not recolour earlier pixels", {red, own_table}, kRgbk, "RRRR/RRBR"},
        {"frames outside the screen are cut off",
         {red, solid_frame(3, 1, 5, 5, 1), solid_frame(9, 9, 2, 2, 2)}, kRgbk, "RRRR/RRRG"},
        {"zero-size frame is skipped", {red, solid_frame(1, 1, 0, 3, 1)}, kRgbk, "RRRR/RRRR"},
        {"frame without any colour table is skipped", {no_table}, Palette{}, "WWWW/WWWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses a 4x2 screen. Frames are pulled one at a time from GifReader and drawn
        // in file order, as an animation would show them.
        const QByteArray file = raw_gif(4, 2, c.global, c.frames);
        GifReader reader;
        ASSERT_TRUE(reader.open(file));
        GifCompositor comp;
        ASSERT_TRUE(comp.reset(4, 2));
        GifFrame f;
        int read = 0;
        while (reader.next(f)) {
            comp.draw(f);
            ++read;
        }
        // next() returning false with no error means the file ended cleanly rather than failing
        // partway.
        EXPECT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();
        EXPECT_EQ(read, int(c.frames.size()));
        EXPECT_EQ(letters(comp.canvas()), c.expected);
    }
}

TEST(GifCompositor, CoverageFollowsDrawingAndClearing)
{
    GifReader reader;
    ASSERT_TRUE(reader.open(raw_gif(3, 1, kRgbk,
                                    {with_control(solid_frame(0, 0, 3, 1, 0), 2), solid_frame(2, 0, 1, 1, 1)})));
    GifCompositor comp;
    ASSERT_TRUE(comp.reset(3, 1));
    GifFrame f;
    ASSERT_TRUE(reader.next(f));
    comp.draw(f);
    // The sum checks that all three pixels are marked as covered by the full-width first frame.
    EXPECT_EQ(comp.coverage().row(0)[0] + comp.coverage().row(0)[1] + comp.coverage().row(0)[2], 3);
    ASSERT_TRUE(reader.next(f));
    comp.draw(f);
    // The first frame's disposal 2 clears its area before the second frame, so only x=2, which the
    // second frame draws, stays covered.
    EXPECT_EQ(comp.coverage().row(0)[0], 0);
    EXPECT_EQ(comp.coverage().row(0)[1], 0);
    EXPECT_EQ(comp.coverage().row(0)[2], 1);
}

TEST(GifReader, DamagedFilesGiveErrorsNotCrashes)
{
    // Three frames on a 6x4 screen; the final 0 is the loop count.
    const QByteArray good = raw_gif(6, 4, kRgbk,
                                    {solid_frame(0, 0, 6, 4, 0), with_control(solid_frame(1, 1, 4, 2, 1), 2),
                                     solid_frame(0, 0, 2, 2, 2)},
                                    0);
    ASSERT_TRUE(read_gif_animation(good).ok());
    // Every truncation: either an error or, when only the trailer is missing, the whole animation.
    for (int n = 0; n < good.size(); ++n) {
        const GifReadResult r = read_gif_animation(good.left(n));
        // One byte short drops only the trailer, so all three frames are still readable.
        if (n == good.size() - 1) {
            EXPECT_TRUE(r.ok()) << "missing trailer";
            EXPECT_EQ(r.animation.frames.size(), 3u);
        } else if (r.ok()) {
            // Only cuts exactly between two records can read without error.
            EXPECT_LT(r.animation.frames.size(), 3u) << n;
        }
        const GifSummary s = scan_gif(good.left(n));
        // scan_gif must never report more frames than the whole file has, whatever the cut.
        EXPECT_LE(s.frame_count, 3);
    }

    // A 65,535 x 65,535 frame in a file of a few dozen bytes is refused before allocation.
    RawFrame huge = solid_frame(0, 0, 1, 1, 0);
    // The frame claims 65535x65535 pixels but carries the data of a 1x1 frame.
    huge.width = 65535;
    huge.height = 65535;
    const GifReadResult big = read_gif_animation(raw_gif(65535, 65535, kRgbk, {huge}));
    EXPECT_FALSE(big.ok());
    // Its screen cannot be had either: the compositor says so instead of allocating.
    GifCompositor comp;
    EXPECT_FALSE(comp.reset(65535, 65535));
    // A compositor whose reset failed has no canvas, and draw reports that by returning false.
    EXPECT_FALSE(comp.draw(GifFrame{}));

    EXPECT_FALSE(read_gif_animation(QByteArray()).ok());
    // A file that is only the signature, with no screen descriptor, is refused.
    EXPECT_FALSE(read_gif_animation(QByteArray("GIF89a")).ok());
    EXPECT_FALSE(read_gif_animation(QByteArray("not a gif at all, really")).ok());
}

TEST(GifReader, ThousandFramesAndZeroSizeFrames)
{
    std::vector<RawFrame> frames;
    // Frame 500 has zero size. Every other frame is 2x2 at (i%8, i%5) in colour i&3.
    for (int i = 0; i < 1000; ++i)
        frames.push_back(i == 500 ? solid_frame(0, 0, 0, 0, 0) : solid_frame(i % 8, i % 5, 2, 2, std::uint8_t(i & 3)));
    const QByteArray file = raw_gif(10, 7, kRgbk, frames);
    const GifSummary s = scan_gif(file);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.frame_count, 1000);
    // The largest left is 7 and the width is 2, giving 9. The largest top is 4 and the height is
    // 2, giving 6.
    EXPECT_EQ(s.max_right, 9);
    EXPECT_EQ(s.max_bottom, 6);
    const GifReadResult r = read_gif_animation(file);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.animation.frames.size(), 1000u);
    EXPECT_TRUE(r.animation.frames[500].zero_size());
    // 999&3 is 3, so the last frame is four pixels of index 3.
    EXPECT_EQ(r.animation.frames[999].pixels, std::vector<std::uint8_t>(4, 999 & 3));
}

TEST(ToPaletteExact, KeepsColoursOfThePaletteAndTakesNearestForOthers)
{
    // Entries 0 and 1 share a cell of the 32-level table; entry 2 repeats entry 1.
    const Palette pal = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {100, 100, 100}, {120, 120, 120}};
    Bitmap src = Bitmap::make(4, 1, PixelFormat::Bit24);
    // These colours test an exact match with a duplicate entry, an exact match, a tie, and a near
    // miss.
    const Rgb colours[4] = {{1, 1, 1}, {0, 0, 0}, {110, 110, 110}, {119, 121, 120}};
    for (int x = 0; x < 4; ++x) {
        // Bit24 rows store each pixel as blue, green, red, as these writes lay it out.
        src.row(0)[3 * x] = colours[x].b;
        src.row(0)[3 * x + 1] = colours[x].g;
        src.row(0)[3 * x + 2] = colours[x].r;
    }
    const Bitmap out = to_palette_exact(src, pal);
    ASSERT_EQ(out.format(), PixelFormat::Bit8);
    EXPECT_EQ(out.palette(), pal);
    EXPECT_EQ(out.index_at(0, 0), 1);  // its own colour, not the cell's first entry
    EXPECT_EQ(out.index_at(1, 0), 0);
    EXPECT_EQ(out.index_at(2, 0), 3);  // 30 from both 100 and 120: the lower index
    // (119,121,120) is 2 away from entry 4 in total and 60 from entry 3, so entry 4 wins.
    EXPECT_EQ(out.index_at(3, 0), 4);
}

}  // namespace
}  // namespace lumtrex
