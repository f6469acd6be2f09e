#include "imaging/codecs/gif_codec.h"

#include "tests/support/test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <set>
#include <vector>

namespace lumtrex {
namespace {

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

struct Frame {
    int left = 0, top = 0, width = 1, height = 1;
    Palette local;                // empty: none
    std::vector<std::uint8_t> px;  // indices, rows top first
    int transparent = -1;
    bool interlace = false;
};

int write_to(GifFileType* gif, const GifByteType* buf, int len)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(buf), len);
    return len;
}

ColorMapObject* colour_map(const Palette& p)
{
    int n = 2;
    while (n < int(p.size()))
        n *= 2;
    std::vector<GifColorType> c(std::size_t(n), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < p.size(); ++i)
        c[i] = {p[i].r, p[i].g, p[i].b};
    return GifMakeMapObject(n, c.data());
}

// A GIF file written with giflib directly, so the fixtures do not depend on our encoder.
QByteArray make_gif(int screen_w, int screen_h, const Palette& global, const std::vector<Frame>& frames)
{
    QByteArray out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write_to, &err);
    EGifSetGifVersion(gif, true);
    ColorMapObject* gmap = global.empty() ? nullptr : colour_map(global);
    EGifPutScreenDesc(gif, screen_w, screen_h, 8, 0, gmap);
    GifFreeMapObject(gmap);
    for (const Frame& f : frames) {
        if (f.transparent >= 0) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, f.transparent};
            GifByteType ext[4];
            const std::size_t len = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        }
        ColorMapObject* lmap = f.local.empty() ? nullptr : colour_map(f.local);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, lmap);
        GifFreeMapObject(lmap);
        std::vector<int> order;
        if (f.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> line(f.px.begin() + y * f.width, f.px.begin() + (y + 1) * f.width);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    EGifCloseFile(gif, &err);
    return out;
}

std::vector<std::vector<Rgb>> colours(const Bitmap& b)
{
    std::vector<std::vector<Rgb>> out(std::size_t(b.height()));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            out[std::size_t(y)].push_back(b.pixel(x, y));
    return out;
}

TEST(GifStill, RoundTripThroughOurReaderAndAnIndependentOne)
{
    test::TempDir dir;
    // Seven colours: the adaptive palette holds each exactly, so nothing is diffused
    // and the picture comes back as it was; the table is padded to eight entries.
    Bitmap src = Bitmap::make(23, 9, PixelFormat::Bit24);
    const Palette seven = {{10, 20, 30}, {200, 40, 40}, {40, 200, 40}, {40, 40, 200},
                           {250, 250, 0}, {0, 128, 128}, {90, 90, 90}};
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Rgb c = seven[std::size_t((x / 3 + y * 2) % 7)];
            src.row(y)[3 * x] = c.b;
            src.row(y)[3 * x + 1] = c.g;
            src.row(y)[3 * x + 2] = c.r;
        }
    QByteArray file;
    ASSERT_TRUE(encode_gif_still(src, GifPalette::Adaptive, file));
    EXPECT_TRUE(file.startsWith("GIF89a"));
    EXPECT_EQ(gif_frame_count(file), 1);
    const ImageResult back = decode_gif_first_frame(file);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.depth, PixelFormat::Bit8);
    EXPECT_EQ(back.bitmap.palette().size(), 8u);
    EXPECT_EQ(colours(back.bitmap), colours(src));

    const QString path = dir.file(QStringLiteral("still.gif"));
    ASSERT_TRUE(test::write_all(path, file));
    QString info;
    ASSERT_EQ(test::run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h %k\n"), path},
                        &info),
              0);
    EXPECT_EQ(info.trimmed(), QStringLiteral("GIF 23 9 7"));
}

TEST(GifStill, PaletteOptionsReachTheFile)
{
    const Bitmap photo = test::photo_like(40, 30);
    struct Case {
        GifPalette option;
        Palette expected_start;  // the first entries of the written table
    };
    const Palette web = web_palette();
    const Palette sys_start(static_system_colours().begin(), static_system_colours().begin() + 10);
    for (const Case& c : {Case{GifPalette::Web, web}, Case{GifPalette::System, sys_start}}) {
        QByteArray file;
        ASSERT_TRUE(encode_gif_still(photo, c.option, file));
        const ImageResult back = decode_gif_first_frame(file);
        ASSERT_TRUE(back.ok());
        const Palette& p = back.bitmap.palette();
        ASSERT_EQ(p.size(), 256u);
        EXPECT_TRUE(std::equal(c.expected_start.begin(), c.expected_start.end(), p.begin()));
        if (c.option == GifPalette::System) {
            EXPECT_TRUE(std::equal(static_system_colours().begin() + 10, static_system_colours().end(), p.begin() + 246));
        }
        // Web: every pixel is one of the 216 colours (the padding is never used).
        if (c.option == GifPalette::Web) {
            for (int y = 0; y < back.bitmap.height(); ++y)
                for (int x = 0; x < back.bitmap.width(); ++x)
                    ASSERT_LT(back.bitmap.index_at(x, y), 216);
        }
    }
    QByteArray out;
    EXPECT_FALSE(encode_gif_still(Bitmap{}, GifPalette::Adaptive, out));
}

TEST(GifRead, FirstFrameOnTheLogicalScreen)
{
    Palette full;  // 256 colours without white; entry 200 is the nearest to it
    for (int i = 0; i < 256; ++i)
        full.push_back({std::uint8_t(i / 2), std::uint8_t(i / 3), std::uint8_t(i / 4)});
    full[200] = {250, 250, 240};

    Frame small;  // 2x2 at (1,1) of a 4x3 screen, local table red/blue, blue transparent
    small.left = 1;
    small.top = 1;
    small.width = small.height = 2;
    small.local = {kRed, kBlue};
    small.px = {0, 1, 1, 0};
    small.transparent = 1;

    Frame tall;  // interlaced 1x10 column, index = row
    tall.height = 10;
    tall.interlace = true;
    tall.px = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    Frame second;
    second.px = {0};

    struct Case {
        const char* what;
        QByteArray file;
        int frames;
        std::size_t palette_size;
        std::vector<std::vector<Rgb>> expected;
    };
    Frame in_full = small;
    in_full.local = full;
    in_full.transparent = -1;
    in_full.px = {0, 1, 2, 3};
    std::vector<std::vector<Rgb>> column;
    Palette ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back({std::uint8_t(20 * i), 0, 0});
        column.push_back({ten.back()});
    }
    const Case cases[] = {
        // White is added to a table with room; it fills the screen around the frame
        // and the frame's transparent pixels.
        {"white added",
         make_gif(4, 3, {}, {small}),
         1,
         3,
         {{kWhite, kWhite, kWhite, kWhite}, {kWhite, kRed, kWhite, kWhite}, {kWhite, kWhite, kRed, kWhite}}},
        // A full table without white: the nearest entry stands in for it.
        {"full table",
         make_gif(3, 3, {}, {in_full}),
         1,
         256,
         {{full[200], full[200], full[200]}, {full[200], full[0], full[1]}, {full[200], full[2], full[3]}}},
        // The global table serves when the frame has none; interlaced rows come back in order.
        {"interlaced, global table", make_gif(1, 10, ten, {tall}), 1, 16, column},
        // Only the first frame is drawn; the local table wins over the global one.
        {"two frames", make_gif(1, 1, {kBlack, kWhite}, {Frame{0, 0, 1, 1, {kBlue, kRed}, {1}, -1, false}, second}),
         2, 2, {{kRed}}},
    };
    for (const Case& c : cases) {
        const ImageResult r = decode_gif_first_frame(c.file);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.depth, PixelFormat::Bit8) << c.what;
        EXPECT_EQ(r.bitmap.palette().size(), c.palette_size) << c.what;
        EXPECT_EQ(colours(r.bitmap), c.expected) << c.what;
        EXPECT_EQ(gif_frame_count(c.file), c.frames) << c.what;
    }
}

// For the tools the first frame lies on a 24-bit white canvas: where the table is
// full and holds no white, the uncovered and transparent pixels are still white.
TEST(GifRead, FirstFrameOnAWhiteCanvasAt24Bits)
{
    Palette full;
    for (int i = 0; i < 256; ++i)
        full.push_back({std::uint8_t(i / 2), std::uint8_t(i / 3), std::uint8_t(i / 4)});
    Frame f;  // 2x2 at (1,1) of a 3x3 screen, entry 3 transparent
    f.left = f.top = 1;
    f.width = f.height = 2;
    f.local = full;
    f.px = {0, 1, 3, 2};
    f.transparent = 3;
    Frame room = f;  // a table with room: white is added, both readers agree
    room.local = {kRed, kBlue, kBlack, kRed};
    const struct {
        const char* what;
        QByteArray file;
        std::vector<std::vector<Rgb>> expected;
    } cases[] = {
        {"full table", make_gif(3, 3, {}, {f}),
         {{kWhite, kWhite, kWhite}, {kWhite, full[0], full[1]}, {kWhite, kWhite, full[2]}}},
        {"table with room", make_gif(3, 3, {}, {room}),
         {{kWhite, kWhite, kWhite}, {kWhite, kRed, kBlue}, {kWhite, kWhite, kBlack}}},
    };
    for (const auto& c : cases) {
        const ImageResult r = decode_gif_first_frame_24(c.file);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.bitmap.format(), PixelFormat::Bit24) << c.what;
        EXPECT_EQ(colours(r.bitmap), c.expected) << c.what;
    }
    EXPECT_EQ(colours(decode_gif_first_frame_24(cases[1].file).bitmap),
              colours(decode_gif_first_frame(cases[1].file).bitmap));
}

// A few bytes cannot hold a giant screen or frame: refused before it is allocated.
TEST(GifRead, SizeBeyondTheDataIsRefused)
{
    Frame one;
    one.px = {1};
    const QByteArray tiny = make_gif(1, 1, {kBlack, kWhite}, {one});
    ASSERT_EQ(tiny[19], ',');
    auto le16 = [](QByteArray& f, int at, int v) {
        f[at] = char(v & 0xff);
        f[at + 1] = char(v >> 8);
    };
    QByteArray big_screen = tiny;
    le16(big_screen, 6, 20000);
    le16(big_screen, 8, 20000);
    QByteArray big_frame = big_screen;
    le16(big_frame, 24, 20000);
    le16(big_frame, 26, 20000);
    for (const QByteArray& f : {big_screen, big_frame}) {
        const ImageResult r = decode_gif_first_frame(f);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QLatin1String("larger than its data"))) << r.error.toStdString();
    }
    // A large screen a file may well declare still opens.
    QByteArray wide = tiny;
    le16(wide, 6, 4000);
    le16(wide, 8, 3000);
    EXPECT_TRUE(decode_gif_first_frame(wide).ok());
}

TEST(GifRead, DamagedFilesGiveErrors)
{
    QByteArray still;
    ASSERT_TRUE(encode_gif_still(test::photo_like(64, 48), GifPalette::Adaptive, still));
    Frame one;
    one.width = one.height = 16;
    one.px.assign(256, 0);
    for (int i = 0; i < 256; ++i)
        one.px[std::size_t(i)] = std::uint8_t((i * 7) % 2);
    const QByteArray two = make_gif(16, 16, {kBlack, kWhite}, {one, one});

    const struct {
        const char* what;
        QByteArray file;
        int frames;  // what gif_frame_count still finds
    } cases[] = {
        {"empty", {}, 0},
        {"signature only", QByteArray("GIF89a"), 0},
        {"not a GIF", QByteArray(200, 'x'), 0},
        {"no image before the end", make_gif(4, 4, {kBlack, kWhite}, {}), 0},
        {"cut inside the picture data", still.left(still.size() / 2), 0},
        {"second frame cut short", two.left(two.size() - 6), 1},
    };
    for (const auto& c : cases) {
        const ImageResult r = decode_gif_first_frame(c.file);
        if (c.frames == 0) {
            EXPECT_FALSE(r.ok()) << c.what;
            EXPECT_FALSE(r.error.isEmpty()) << c.what;
        }
        EXPECT_EQ(gif_frame_count(c.file), c.frames) << c.what;
    }

    // Damage anywhere after the screen size: an error or a sound picture, never a crash.
    std::uint32_t seed = 3;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = still;
        for (int e = 0; e < 1 + round % 3; ++e) {
            seed = seed * 1664525u + 1013904223u;
            bad[10 + int((seed >> 8) % std::uint32_t(bad.size() - 10))] = char(seed >> 24);
        }
        const ImageResult r = decode_gif_first_frame(bad);
        if (r.ok()) {
            ASSERT_EQ(r.bitmap.format(), PixelFormat::Bit8);
        }
        gif_frame_count(bad);
    }
}

}  // namespace
}  // namespace lumtrex
