// The animated GIF writer: file structure, palettes, delays and the finishing step.
#include "imaging/animation/gif_writer.h"
#include "tests/imaging/animation/gif_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace lumtrex {
namespace {

using test::GifItem;
using test::parse_gif_blocks;
using test::ParsedGif;

// A picture of a few colours, each in its own cell of the 32-level mapping table
// and none near a system colour, laid out in stripes.
Bitmap few_colours(int w, int h)
{
    static const Rgb kColours[] = {{10, 200, 77}, {250, 30, 140}, {90, 90, 220}, {180, 120, 20}, {40, 60, 100}};
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = kColours[(x + 2 * y) % 5];
            b.row(y)[3 * x] = c.b;
            b.row(y)[3 * x + 1] = c.g;
            b.row(y)[3 * x + 2] = c.r;
        }
    return b;
}

QByteArray encode(const GifWriter& w)
{
    QByteArray out;
    QString why;
    EXPECT_TRUE(w.encode(out, &why)) << why.toStdString();
    return out;
}

TEST(GifWriter, AddGifFrameWritesTheFileStructure)
{
    GifWriter gif(GifPalette::Adaptive);
    // Three sizes: the screen must be as wide as the widest and as high as the highest.
    EXPECT_EQ(add_gif_frame(gif, test::photo_like(5, 3), 65536 + 25), 0);
    EXPECT_EQ(add_gif_frame(gif, test::photo_like(8, 2), 65536 + 25), 1);
    EXPECT_EQ(add_gif_frame(gif, test::pattern(4, 6, PixelFormat::Bit8), 65536 + 25), 2);
    const ParsedGif g = parse_gif_blocks(encode(gif));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.version, "GIF89a");
    EXPECT_FALSE(g.has_global);
    EXPECT_EQ(g.screen_w, 8);
    EXPECT_EQ(g.screen_h, 6);
    EXPECT_EQ(g.count(GifItem::Image), 3);
    EXPECT_EQ(g.count(GifItem::Application), 1);
    EXPECT_EQ(g.count(GifItem::Control), 3);

    const auto first = g.before_image(0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, GifItem::Application);
    EXPECT_EQ(first[0].app_id, "NETSCAPE2.0");
    EXPECT_EQ(first[0].loop, 0);
    EXPECT_EQ(first[1].kind, GifItem::Control);
    const int sizes[3][2] = {{5, 3}, {8, 2}, {4, 6}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto ext = g.before_image(i);
        ASSERT_FALSE(ext.empty());
        const GifItem& gce = ext.back();
        ASSERT_EQ(gce.kind, GifItem::Control);
        EXPECT_EQ(gce.packed, 0);  // disposal 0, no user input, no transparency
        EXPECT_EQ(gce.delay, 25);  // the low 16 bits
        EXPECT_EQ(gce.transparent_index, 0);
        if (i > 0) {
            EXPECT_EQ(ext.size(), 1u);
        }
        const GifItem* img = g.image(i);
        EXPECT_EQ(img->left, 0);
        EXPECT_EQ(img->top, 0);
        EXPECT_EQ(img->width, sizes[i][0]);
        EXPECT_EQ(img->height, sizes[i][1]);
        EXPECT_TRUE(img->has_local);
    }
}

TEST(GifWriter, PaletteOptions)
{
    const auto& sys = static_system_colours();
    const Palette web = web_palette();
    struct Case {
        GifPalette option;
        bool exact;  // a picture of few colours comes back unchanged
    };
    for (const Case& c : {Case{GifPalette::Adaptive, true}, Case{GifPalette::System, true}, Case{GifPalette::Web, false}}) {
        SCOPED_TRACE(int(c.option));
        GifWriter gif(c.option);
        const Bitmap pics[2] = {few_colours(7, 5), test::photo_like(40, 30)};
        for (const Bitmap& p : pics)
            ASSERT_GE(add_gif_frame(gif, p, 10), 0);
        const QByteArray file = encode(gif);
        const ParsedGif g = parse_gif_blocks(file);
        ASSERT_TRUE(g.ok);
        for (int i = 0; i < 2; ++i) {
            const Palette& local = g.image(i)->local;
            if (c.option == GifPalette::Web) {
                ASSERT_GE(local.size(), 216u);
                EXPECT_TRUE(std::equal(web.begin(), web.end(), local.begin()));
            }
            if (c.option == GifPalette::System) {
                ASSERT_EQ(local.size(), 256u);
                EXPECT_TRUE(std::equal(sys.begin(), sys.begin() + 10, local.begin()));
                EXPECT_TRUE(std::equal(sys.begin() + 10, sys.end(), local.begin() + 246));
            }
        }
        if (!c.exact)
            continue;
        const GifReadResult r = read_gif_animation(file);
        ASSERT_TRUE(r.ok());
        const GifFrame& f = r.animation.frames[0];
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(f.palette[f.pixels[std::size_t(y * 7 + x)]], pics[0].pixel(x, y)) << x << "," << y;
    }
}

TEST(GifWriter, SeeThroughPixelsGetTheirOwnEntry)
{
    // Where the mask is 0 the frame is transparent; the index is one no visible
    // pixel uses, and the system colours stay in place.
    struct Case {
        GifPalette option;
        int index;
    };
    const Bitmap pic = test::photo_like(16, 8);
    Bitmap mask = Bitmap::make(16, 8, PixelFormat::Bit8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            mask.row(y)[x] = x >= 4;
    // The adaptive table puts it after the picture's own colours (fewer than 255 here).
    std::set<std::uint32_t> distinct;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgb c = pic.pixel(x, y);
            distinct.insert((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
        }
    ASSERT_LT(distinct.size(), 255u);
    for (const Case& c : {Case{GifPalette::Adaptive, int(distinct.size())}, Case{GifPalette::System, 245},
                          Case{GifPalette::Web, 216}}) {
        SCOPED_TRACE(int(c.option));
        GifWriter gif(c.option);
        GifControl control;
        control.delay = 7;
        control.disposal = 1;
        control.transparent = true;  // the source's index means nothing for the new table
        control.transparent_index = 3;
        ASSERT_EQ(gif.add_frame(pic, control, &mask), 0);
        ASSERT_EQ(gif.add_frame(pic, control, nullptr), 1);
        const GifReadResult r = read_gif_animation(encode(gif));
        ASSERT_TRUE(r.ok());
        const GifFrame& f = r.animation.frames[0];
        EXPECT_EQ(f.control.delay, 7);
        EXPECT_EQ(f.control.disposal, 1);
        EXPECT_TRUE(f.control.transparent);
        EXPECT_EQ(f.control.transparent_index, c.index);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(f.pixels[std::size_t(y * 16 + x)] == c.index, x < 4) << x << "," << y;
        if (c.option == GifPalette::System) {
            const auto& sys = static_system_colours();
            EXPECT_TRUE(std::equal(sys.begin(), sys.begin() + 10, f.palette.begin()));
            EXPECT_TRUE(std::equal(sys.begin() + 10, sys.end(), f.palette.begin() + 246));
        }
        EXPECT_FALSE(r.animation.frames[1].control.transparent);
    }
}

TEST(GifWriter, DelayTextAndBadInput)
{
    const std::pair<const char*, int> delays[] = {{"abc", 60}, {"0", 0}, {"15", 15}, {"", 60}, {"1.5", 60}};
    for (const auto& d : delays)
        EXPECT_EQ(gif_delay_from_text(QString::fromUtf8(d.first)), d.second) << d.first;

    GifWriter gif;
    QByteArray out;
    EXPECT_FALSE(gif.encode(out));
    EXPECT_EQ(add_gif_frame(gif, Bitmap(), 10), -1);
    Bitmap bad_mask = Bitmap::make(2, 2, PixelFormat::Bit8);
    EXPECT_EQ(gif.add_frame(test::photo_like(3, 3), GifControl{}, &bad_mask), -1);
    EXPECT_EQ(gif.frame_count(), 0);
    // A 32-bit picture is appended as 24 bits.
    EXPECT_EQ(add_gif_frame(gif, test::pattern(6, 4, PixelFormat::Bit32), 10), 0);
    EXPECT_TRUE(gif.encode(out));
}

// A frame of the model, with its own table, from rows of letters indexing `pal`.
GifFrame model_frame(const Palette& pal, const std::vector<std::string>& rows, int delay, int left = 0, int top = 0)
{
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = int(rows[0].size());
    f.height = int(rows.size());
    f.local_palette = true;
    f.palette = pal;
    f.has_control = true;
    f.control.delay = delay;
    for (const auto& r : rows)
        for (char ch : r)
            f.pixels.push_back(std::uint8_t(ch - 'a'));
    return f;
}

TEST(FinishMovieGif, OneTableMergedFramesAndCropping)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    GifAnimation a;
    a.loop_count = 0;
    // Each frame has a table of its own order; 'a' is the first entry.
    a.frames.push_back(model_frame({red, blue}, {"aaaa", "aaab"}, 10));
    a.frames.push_back(model_frame({green, red, blue}, {"abbb", "bbbc"}, 10));   // (0,0) turns green
    a.frames.push_back(model_frame({blue, green, red}, {"bccc", "ccca"}, 10));   // no change
    a.frames.push_back(model_frame({red}, {"aa"}, 5));                           // (0,0) back to red
    finish_movie_gif(a);

    // Colours by use: red 7 + 6 + 6 + 2, blue 3, green 2; a free entry became the transparent one.
    ASSERT_TRUE(a.has_global_palette);
    EXPECT_EQ(a.global_palette, (Palette{red, blue, green, Rgb{}}));
    ASSERT_EQ(a.frames.size(), 3u);
    for (const GifFrame& f : a.frames)
        EXPECT_FALSE(f.local_palette);
    // Frame 0 stays whole.
    EXPECT_EQ(a.frames[0].width, 4);
    EXPECT_EQ(a.frames[0].pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(a.frames[0].control.delay, 10);
    // Frame 1 cut to its one changed pixel; the unchanged frame 2 removed, its delay carried over.
    EXPECT_EQ(a.frames[1].left, 0);
    EXPECT_EQ(a.frames[1].top, 0);
    EXPECT_EQ(a.frames[1].width, 1);
    EXPECT_EQ(a.frames[1].height, 1);
    EXPECT_EQ(a.frames[1].pixels, std::vector<std::uint8_t>{2});
    EXPECT_EQ(a.frames[1].control.delay, 20);
    EXPECT_TRUE(a.frames[1].control.transparent);
    EXPECT_EQ(a.frames[1].control.transparent_index, 3);
    // Frame 3: its second pixel equals the frame before, the first does not.
    EXPECT_EQ(a.frames[2].width, 1);
    EXPECT_EQ(a.frames[2].pixels, std::vector<std::uint8_t>{0});
    EXPECT_EQ(a.frames[2].control.delay, 5);

    // Written with one global table and no local ones; the screen keeps the full size.
    QByteArray out;
    ASSERT_TRUE(encode_gif_animation(a, out));
    const ParsedGif g = parse_gif_blocks(out);
    ASSERT_TRUE(g.ok);
    EXPECT_TRUE(g.has_global);
    EXPECT_EQ(g.screen_w, 4);
    EXPECT_EQ(g.screen_h, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(g.image(i)->has_local);
    EXPECT_EQ(g.count(GifItem::Application), 1);
}

TEST(FinishMovieGif, TooManyColoursAndDisposalRules)
{
    // 256 colours used twice each survive; a colour used once is dropped and takes
    // the kept colour with the closest red + green + blue sum.
    Palette reds;
    for (int i = 0; i < 256; ++i)
        reds.push_back({std::uint8_t(i), 0, 0});
    GifAnimation a;
    a.frames.push_back(model_frame(reds, {std::string(512, 'a')}, 1));
    for (int i = 0; i < 512; ++i)
        a.frames[0].pixels[std::size_t(i)] = std::uint8_t(i / 2);
    a.frames.push_back(model_frame({{0, 50, 51}}, {"a"}, 1));
    finish_movie_gif(a);
    ASSERT_EQ(a.global_palette.size(), 256u);
    EXPECT_EQ(a.global_palette, reds);
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[1].pixels, std::vector<std::uint8_t>{101});
    EXPECT_FALSE(a.frames[1].control.transparent);  // the table is full: nothing merged

    // The frame before with disposal 2 merges nothing; disposal 3 frames are passed over.
    const Rgb red{255, 0, 0}, green{0, 255, 0};
    struct Case {
        int disposal_of_middle;
        int disposal_of_first;
        bool merged;
    };
    for (const Case& c : {Case{3, 0, true}, Case{2, 0, false}, Case{3, 2, false}, Case{1, 0, false}}) {
        SCOPED_TRACE(c.disposal_of_middle * 10 + c.disposal_of_first);
        GifAnimation b;
        b.frames.push_back(model_frame({red, green}, {"ab"}, 1));
        b.frames.push_back(model_frame({red, green}, {"bb"}, 1));
        b.frames.push_back(model_frame({red, green}, {"aa"}, 1));
        b.frames[0].control.disposal = c.disposal_of_first;
        b.frames[1].control.disposal = c.disposal_of_middle;
        finish_movie_gif(b);
        // The last frame (red, red) against frame 0 (red, green) when the middle one
        // restores, against the middle one (green, green) otherwise.
        ASSERT_EQ(b.frames.size(), 3u);
        EXPECT_EQ(b.frames[2].width, c.merged ? 1 : 2);
    }
}

}  // namespace
}  // namespace lumtrex
