// Animated GIFs rotated and mirrored frame by frame.
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_transform.h"
#include "tests/imaging/animation/gif_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// The canvas after each frame of a GIF, as the program shows the animation.
std::vector<Bitmap> composites(const QByteArray& file)
{
    // One canvas snapshot per frame that draw accepts, or an empty list when the file cannot be
    // scanned, the canvas cannot be set up or the reader cannot open it.
    std::vector<Bitmap> out;
    const GifSummary s = scan_gif(file);
    GifCompositor comp;
    GifReader reader;
    if (!s.ok() || !comp.reset(s.canvas_width(), s.canvas_height()) || !reader.open(file))
        return out;
    GifFrame f;
    while (reader.next(f))
        if (comp.draw(f))
            out.push_back(comp.canvas());
    return out;
}

TEST(Transform, AnimatedGifRewrittenFrameByFrame)
{
    using test::solid_frame;
    // Index 3 serves below as the transparent index.
    const Palette pal = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {250, 250, 250}};
    // The first frame does not cover the screen; the second has a see-through hole
    // and restores to background; a zero-size frame after it is left out.
    std::vector<test::RawFrame> frames = {solid_frame(0, 0, 6, 3, 0), solid_frame(2, 1, 3, 3, 1),
                                          solid_frame(0, 0, 0, 0, 0), solid_frame(4, 0, 3, 4, 2)};
    const int delays[4] = {10, 20, 0, 30};
    const int disposals[4] = {1, 2, 0, 0};
    for (int i = 0; i < 4; ++i) {
        frames[std::size_t(i)].gce = true;
        frames[std::size_t(i)].delay = delays[i];
        frames[std::size_t(i)].disposal = disposals[i];
    }
    frames[1].transparent = true;
    frames[1].transparent_index = 3;
    // Index 4 of a 3x3 frame is its centre, so the hole sits at screen position (3, 2).
    frames[1].pixels[4] = 3;
    const QByteArray src = test::raw_gif(7, 4, pal, frames);
    const std::vector<Bitmap> before = composites(src);
    // The zero-size frame yields no snapshot.
    ASSERT_EQ(before.size(), 3u);

    // All four transforms with two palette options, eight rewrites in all.
    for (Transform t : {Transform::RotateCw, Transform::RotateCcw, Transform::FlipH, Transform::FlipV}) {
        for (GifPalette option : {GifPalette::Adaptive, GifPalette::System}) {
            SCOPED_TRACE(testing::Message() << "transform " << int(t) << " palette " << int(option));
            QByteArray out;
            QString why;
            ASSERT_TRUE(transform_animation(src, t, option, out, &why)) << why.toStdString();
            const GifReadResult r = read_gif_animation(out);
            ASSERT_TRUE(r.ok());
            // Looping forever is written even though the source has no looping block.
            EXPECT_EQ(r.animation.loop_count, 0);
            ASSERT_EQ(r.animation.frames.size(), 3u);
            // Source frame 2 is the zero-size one, so output frames map to source frames 0, 1 and
            // 3 and keep their delay and disposal.
            const int kept[3] = {0, 1, 3};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(r.animation.frames[std::size_t(i)].control.delay, delays[kept[i]]);
                EXPECT_EQ(r.animation.frames[std::size_t(i)].control.disposal, disposals[kept[i]]);
            }
            // What the rewritten animation shows is what the source showed, turned.
            const std::vector<Bitmap> after = composites(out);
            ASSERT_EQ(after.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                // The source snapshot turned by the same transform, compared as a whole canvas.
                Bitmap expected = before[i];
                ASSERT_TRUE(apply_transform(expected, t));
                EXPECT_TRUE(after[i] == expected) << "frame " << i;
            }
            // The part of the screen no frame has covered yet stays see-through.
            EXPECT_TRUE(r.animation.frames[0].control.transparent);
        }
    }
}

TEST(Transform, DamagedAnimationIsNotRewritten)
{
    using test::solid_frame;
    const QByteArray good = test::raw_gif(4, 4, {{0, 0, 0}, {255, 255, 255}},
                                          {solid_frame(0, 0, 4, 4, 0), solid_frame(1, 1, 2, 2, 1)});
    QByteArray out;
    QString why;
    // Cutting the last 8 bytes must make the rewrite fail and give a reason.
    EXPECT_FALSE(transform_animation(good.left(good.size() - 8), Transform::RotateCw, GifPalette::Adaptive, out, &why));
    EXPECT_FALSE(why.isEmpty());

    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("cut.gif"));
    ASSERT_TRUE(test::write_all(path, good.left(good.size() - 8)));
    bool written = false;
    // Records any write attempt and reports success.
    const WriteFile write = [&](const QString&, const QByteArray&, QString*) { return written = true; };
    // The damaged file fails before anything is written.
    EXPECT_FALSE(gif_rotation(path, true, GifPalette::Adaptive, write));
    EXPECT_FALSE(written);
    EXPECT_FALSE(gif_mirror(dir.file(QStringLiteral("missing.gif")), true, GifPalette::Adaptive, write));

    ASSERT_TRUE(test::write_all(path, good));
    // With the file intact the mirror succeeds and reaches the writer.
    EXPECT_TRUE(gif_mirror(path, false, GifPalette::Web, write));
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace lumtrex
