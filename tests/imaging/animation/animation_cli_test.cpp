// The animation commands of lumtrex-cli, run as a separate program.
#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/bmp_codec.h"
#include "tests/imaging/animation/gif_test_util.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::run;

// Path to the built command-line program, which the build passes in through LUMTREX_CLI.
QString cli() { return QStringLiteral(LUMTREX_CLI); }

// Writes the bitmap as a PNG. A failed save is recorded as a test failure, but the path is still
// returned so the caller carries on.
QString save_png(const test::TempDir& dir, const QString& name, const Bitmap& b)
{
    const QString path = dir.file(name);
    EXPECT_TRUE(b.wrap().save(path, "PNG"));
    return path;
}

TEST(AnimationCli, GifCommandWritesAnAnimationOtherReadersAccept)
{
    test::TempDir dir;
    // The pictures are 40x30, 50x20 and 30x35. The animation's screen takes the largest width (50)
    // and the largest height (35), even though no single picture is 50x35.
    const QStringList pictures = {save_png(dir, QStringLiteral("a.png"), test::photo_like(40, 30)),
                                  save_png(dir, QStringLiteral("b.png"), test::photo_like(50, 20)),
                                  save_png(dir, QStringLiteral("c.png"), test::pattern(30, 35, PixelFormat::Bit24))};
    // Empty when ImageMagick's identify is not on the PATH; the external checks are then skipped.
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    for (const char* palette : {"adaptive", "system", "web"}) {
        SCOPED_TRACE(palette);
        const QString out = dir.file(QStringLiteral("out-%1.gif").arg(QLatin1String(palette)));
        QString err;
        // "--delay abc" is not a number, yet the command must still succeed and fall back to a
        // delay of 60 for every frame.
        ASSERT_EQ(run(cli(), QStringList{QStringLiteral("gif"), QStringLiteral("--delay"), QStringLiteral("abc"),
                                         QStringLiteral("--gif-palette"), QString::fromLatin1(palette),
                                         QStringLiteral("-o"), out} + pictures,
                      nullptr, &err),
                  0)
            << err.toStdString();
        const test::ParsedGif g = test::parse_gif_blocks(test::read_all(out));
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.screen_w, 50);
        EXPECT_EQ(g.screen_h, 35);
        ASSERT_EQ(g.count(test::GifItem::Image), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.before_image(i).back().delay, 60);  // "abc" is no number

        if (identify.isEmpty())
            continue;
        QString info, complaints;
        EXPECT_EQ(run(identify, {out}, &info, &complaints), 0);
        EXPECT_TRUE(complaints.trimmed().isEmpty()) << complaints.toStdString();
        // identify prints one line per frame, so three lines mean three frames it could read.
        EXPECT_EQ(info.trimmed().split(QLatin1Char('\n')).size(), 3) << info.toStdString();
    }
    // The skip comes only after every palette has run, so the GIF structure checks are made even
    // without identify.
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick identify is not installed";
}

TEST(AnimationCli, GifCommandNeedsTwoPictures)
{
    test::TempDir dir;
    const QString a = save_png(dir, QStringLiteral("a.png"), test::photo_like(8, 8));
    QString err;
    EXPECT_NE(run(cli(), {QStringLiteral("gif"), QStringLiteral("-o"), dir.file(QStringLiteral("x.gif")), a},
                  nullptr, &err),
              0);
    // This is the exact message the command prints when given fewer than two pictures.
    EXPECT_TRUE(err.contains(QStringLiteral("GIF动画需要两张以上图片组成!")));
    // A refused command must not leave a partial output file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.gif"))));
}

TEST(AnimationCli, RotateRewritesAnimatedGifsAndPictures)
{
    test::TempDir dir;
    const Palette pal = {{255, 255, 255}, {200, 0, 0}, {0, 160, 0}, {0, 0, 220}};
    // The frames are a full 6x4 frame in colour 0, a 2x2 frame at (1,1) in colour 1, and a 3x3
    // frame at (3,0) in colour 2.
    std::vector<test::RawFrame> frames = {test::solid_frame(0, 0, 6, 4, 0), test::solid_frame(1, 1, 2, 2, 1),
                                          test::solid_frame(3, 0, 3, 3, 2)};
    // Each frame gets a control extension with delays of 10, 20 and 30 and disposal 1, so the
    // checks below can tell whether the rotation kept them.
    for (int i = 0; i < 3; ++i) {
        frames[std::size_t(i)].gce = true;
        frames[std::size_t(i)].delay = 10 * (i + 1);
        frames[std::size_t(i)].disposal = 1;
    }
    const QString gif = dir.file(QStringLiteral("anim.gif"));
    ASSERT_TRUE(test::write_all(gif, test::raw_gif(6, 4, pal, frames)));

    const QString bmp = dir.file(QStringLiteral("photo.bmp"));
    QByteArray bmp_bytes;
    ASSERT_TRUE(encode_bmp(test::photo_like(31, 17), bmp_bytes));
    ASSERT_TRUE(test::write_all(bmp, bmp_bytes));
    const QString text = dir.file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::write_all(text, "not a picture"));

    QString err;
    // 1: a file was skipped, the others done (as every command counts it).
    ASSERT_EQ(run(cli(), {QStringLiteral("rotate"), QStringLiteral("cw"), gif, text}, nullptr, &err), 1)
        << err.toStdString();
    EXPECT_TRUE(err.contains(text));  // skipped, and said so
    EXPECT_EQ(test::read_all(text), QByteArray("not a picture"));
    const GifReadResult r = read_gif_animation(test::read_all(gif));
    ASSERT_TRUE(r.ok());
    // Turning clockwise swaps the 6x4 screen to 4x6. The loop count and each frame's delay must
    // come through unchanged.
    EXPECT_EQ(r.animation.screen_width, 4);
    EXPECT_EQ(r.animation.screen_height, 6);
    EXPECT_EQ(r.animation.loop_count, 0);
    ASSERT_EQ(r.animation.frames.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.animation.frames[std::size_t(i)].control.delay, 10 * (i + 1));

    // Flipping a 24-bit BMP twice gives the same file back.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(cli(), {QStringLiteral("rotate"), QStringLiteral("flip-h"), bmp}, nullptr, &err), 0)
            << err.toStdString();
    // Byte equality shows the BMP writer reproduces header, padding and pixels exactly.
    EXPECT_EQ(test::read_all(bmp), bmp_bytes);

    // A GIF of one frame is written again as a still picture, turned.
    const QString still = dir.file(QStringLiteral("still.GIF"));
    ASSERT_TRUE(test::write_all(still, test::raw_gif(5, 2, pal, {test::solid_frame(0, 0, 5, 2, 3)})));
    // Turning counter-clockwise makes the 5x2 frame 2x5, and it stays a single frame.
    ASSERT_EQ(run(cli(), {QStringLiteral("rotate"), QStringLiteral("ccw"), still}, nullptr, &err), 0)
        << err.toStdString();
    const GifReadResult s = read_gif_animation(test::read_all(still));
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.animation.frames.size(), 1u);
    EXPECT_EQ(s.animation.frames[0].width, 2);
    EXPECT_EQ(s.animation.frames[0].height, 5);

    // An unknown direction gives exit code 2, distinct from the 1 that means skipped files.
    EXPECT_EQ(run(cli(), {QStringLiteral("rotate"), QStringLiteral("sideways"), bmp}), 2);
}

TEST(AnimationCli, GifFramesBesideTheFile)
{
    test::TempDir dir;
    const Palette pal = {{255, 255, 255}, {200, 0, 0}};
    const QString gif = dir.file(QStringLiteral("walk.gif"));
    // A 2x2 screen with two 1x1 frames, which should give two frame files.
    ASSERT_TRUE(test::write_all(gif, test::raw_gif(2, 2, pal, {test::solid_frame(0, 0, 1, 1, 1),
                                                               test::solid_frame(1, 1, 1, 1, 1)})));
    QString out;
    ASSERT_EQ(run(cli(), {QStringLiteral("gif-frames"), gif}, &out), 0);
    // The frames go into a folder beside the GIF, named after it with "序列" added, as 1.BMP, 2.BMP
    // and so on.
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("walk序列/1.BMP"))));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("walk序列/2.BMP"))));
    // A missing input file must make the command fail.
    EXPECT_NE(run(cli(), {QStringLiteral("gif-frames"), dir.file(QStringLiteral("missing.gif"))}), 0);
}

}  // namespace
}  // namespace lumtrex
