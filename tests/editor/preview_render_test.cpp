// The preview's quick render and the render's two halves: the settings and
// shapes scaled for a reduced picture, the screen picture, and the halves
// giving the same picture as one render.
#include "editor/canvas_drag.h"
#include "editor/crop.h"
#include "editor/editor_pictures.h"
#include "editor/preview_render.h"
#include "editor/render.h"

#include "tests/editor/editor_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Running uppic_drawn and then uppic_finish must give the same picture, pic_bits and stamp as a
// single uppic call, for both an 8-bit and a 24-bit source.
TEST(RenderHalves, GiveTheSamePictureAsOneRender)
{
    EditorSettings s;
    s.date.enabled = true;
    s.date.text = QStringLiteral("2006-05-03 10:20:30");
    s.text.enabled = true;
    s.logo.enabled = true;
    s.colour.brightness_on = true;
    s.colour.brightness = QStringLiteral("30");
    s.colour.sharpen = true;
    s.border.line_on = true;
    s.border.margin = QStringLiteral("5");
    s.crop.enabled = true;
    const EditorPictures pics = sample_pictures();
    for (const PixelFormat f : {PixelFormat::Bit8, PixelFormat::Bit24}) {
        const Bitmap src = test::pattern(120, 90, f);
        // For these two formats the enum's value is used directly as the bit count passed to the
        // render.
        const int bits = int(f);
        const RenderResult one = uppic(src, bits, s, ShapeList(), pics, EditorTab::DateStamp);
        const RenderResult two =
            uppic_finish(uppic_drawn(src, bits, s, ShapeList(), pics, EditorTab::DateStamp), bits, s, pics);
        EXPECT_EQ(two.picture, one.picture) << bits;
        EXPECT_EQ(two.pic_bits, one.pic_bits);
        EXPECT_EQ(two.stamp, one.stamp);
    }
}

// same_drawn_settings must ignore changes to colour, crop and border, and must report changes to
// text, date, logo and drawing, since those feed the first half.
TEST(RenderHalves, TheFirstHalfReadsOnlyTheDrawingSettings)
{
    const EditorSettings base;
    struct Case {
        void (*change)(EditorSettings&);
        bool same;
    };
    const Case cases[] = {
        {[](EditorSettings& s) { s.colour.brightness = QStringLiteral("40"); }, true},
        {[](EditorSettings& s) { s.crop.right = 70; }, true},
        {[](EditorSettings& s) { s.border.thickness = QStringLiteral("3"); }, true},
        {[](EditorSettings& s) { s.text.text = QStringLiteral("x"); }, false},
        {[](EditorSettings& s) { s.text.opacity = QStringLiteral("40"); }, false},
        {[](EditorSettings& s) { s.date.x = 0.25; }, false},
        {[](EditorSettings& s) { s.logo.mode = BlendMode::Add; }, false},
        {[](EditorSettings& s) { s.drawing.enabled = true; }, false},
    };
    for (const Case& c : cases) {
        EditorSettings s = base;
        c.change(s);
        // The case's index, found by pointer difference, is printed when it fails.
        EXPECT_EQ(same_drawn_settings(base, s), c.same) << int(&c - cases);
    }
}

TEST(PreviewRender, ScalesEveryMeasureInPixels)
{
    EditorSettings s;
    s.date.font_size = QStringLiteral("35");
    s.text.char_height = QStringLiteral("abc");  // no number: the render's fallback applies as before
    s.text.line_step = QStringLiteral("70");
    s.logo.scale_x = QStringLiteral("0");        // 0 counts as 1
    s.logo.scale_y = QStringLiteral("2");
    s.crop.px_right = QStringLiteral("1280");
    s.border.thickness = QStringLiteral("1");
    s.border.margin = QStringLiteral("-10");
    s.text.x = 0.37;
    const EditorSettings q = scale_settings(s, 0.25);
    EXPECT_EQ(q.date.font_size, QStringLiteral("9"));
    EXPECT_EQ(q.text.char_height, QStringLiteral("abc"));
    EXPECT_EQ(q.text.line_step, QStringLiteral("18"));  // 17.5 to even
    // The 0 counts as 1, so 1 * 0.25 gives 0.25; 2 * 0.25 gives 0.5.
    EXPECT_EQ(q.logo.scale_x, QStringLiteral("0.25"));
    EXPECT_EQ(q.logo.scale_y, QStringLiteral("0.5"));
    EXPECT_EQ(q.crop.px_right, QStringLiteral("320"));
    EXPECT_EQ(q.border.thickness, QStringLiteral("1"));  // a line stays visible
    EXPECT_EQ(q.border.margin, QStringLiteral("-2"));    // -2.5 to even
    EXPECT_DOUBLE_EQ(q.text.x, 0.37);
}

// An arrow from (100, 60) to (300, 60) with width 8 is scaled by 0.5: the points and the width are
// halved, while the marker, colour and head angle are kept.
TEST(PreviewRender, ScalesShapePointsAndWidths)
{
    DrawOptions opt;
    opt.width = 8;
    ShapeList list;
    list.press(ShapeTool::Arrow, {100, 60}, opt);
    list.move_step(ShapeTool::Arrow, {300, 60});
    const ShapeList q = scale_shapes(list, 0.5);
    ASSERT_EQ(q.size(), list.size());
    EXPECT_EQ(q.draw_x[0], list.draw_x[0]);              // marker
    // The width is stored as an offset below kStyleBase, so halving the width moves the stored
    // value from kStyleBase - 8 to kStyleBase - 4.
    EXPECT_EQ(q.draw_x[1], shape_code::kStyleBase - 4);  // width 8 -> 4
    EXPECT_EQ(q.draw_y[1], list.draw_y[1]);              // colour
    EXPECT_EQ(q.draw_x[2], list.draw_x[2]);              // head angle
    EXPECT_EQ(q.draw_y[2], -15);                         // head length 30 -> 15
    EXPECT_EQ(q.draw_x[3], 50);
    EXPECT_EQ(q.draw_y[3], 30);
    EXPECT_EQ(q.draw_x[4], 150);
    // check() finds nothing wrong in the scaled list.
    EXPECT_TRUE(q.check().isEmpty());
}

// 4000 x 3000 fits a 500 x 500 box at min(500 / 4000, 500 / 3000) = 0.125; a 100 x 80 picture
// already fits and gets 1.0, not a factor above 1.
TEST(PreviewRender, ReducedPictureAndScreenPicture)
{
    EXPECT_DOUBLE_EQ(preview_scale(4000, 3000, 500, 500), 0.125);
    EXPECT_DOUBLE_EQ(preview_scale(100, 80, 500, 500), 1.0);
    const Bitmap src = test::pattern(400, 300, PixelFormat::Bit24);
    const Bitmap small = reduce_for_preview(src, 0.125);
    EXPECT_EQ(small.width(), 50);
    EXPECT_EQ(small.height(), 38);  // 37.5 to even
    for (const PixelFormat f : {PixelFormat::Bit8, PixelFormat::Bit24, PixelFormat::Bit32}) {
        const Bitmap b = test::pattern(7, 5, f);
        // Each format is shown as RGB32, with the same colour the 24-bit conversion gives.
        const QImage shown = display_image(b);
        ASSERT_EQ(shown.format(), QImage::Format_RGB32);
        const Rgb p = to_24(b).pixel(6, 4);
        EXPECT_EQ(shown.pixel(6, 4), qRgb(p.r, p.g, p.b)) << int(f);
    }
    // A picture written again reuses the one it was given when nothing shares it.
    QImage out(7, 5, QImage::Format_RGB32);
    const uchar* before = out.constBits();
    display_image_into(test::pattern(7, 5, PixelFormat::Bit24), out);
    // The buffer's address is unchanged, so no new image was allocated.
    EXPECT_EQ(out.constBits(), before);
}

// The band width in picture pixels for a given screen scale: 6 at scales 1 and 2, 50 at scale 0.1,
// and 6 again when the scale is 0.
TEST(CropBand, AtLeastFiveScreenPixels)
{
    EXPECT_DOUBLE_EQ(crop_band(1.0), 6);
    EXPECT_DOUBLE_EQ(crop_band(2.0), 6);
    EXPECT_DOUBLE_EQ(crop_band(0.1), 50);
    EXPECT_DOUBLE_EQ(crop_band(0.0), 6);
    const CropLines lines{100, 100, 300, 300};
    // At scale 0.1 the point x = 140 lies 40 pixels from the left line at 100, inside the band of
    // 50, so the left line is picked up; with the default band it is not.
    EXPECT_EQ(crop_line_at(lines, 140, 200, HeldLines(), crop_band(0.1), crop_band(0.1)), CropLine::Left);
    EXPECT_EQ(crop_line_at(lines, 140, 200, HeldLines()), CropLine::None);
}

// 1600 x 1200 gives 320 and 1280 across and 240 and 960 down; the same fields are not the defaults
// of a 200 x 150 picture, because the check is made against the picture's size.
TEST(PixelCropDefaults, TwentyAndEightyPercentOfEachPicture)
{
    CropSettings c;
    default_pixel_crop(c, 1600, 1200);
    EXPECT_EQ(QStringList({c.px_left, c.px_top, c.px_right, c.px_bottom}),
              QStringList({QStringLiteral("320"), QStringLiteral("240"), QStringLiteral("1280"), QStringLiteral("960")}));
    EXPECT_TRUE(is_default_pixel_crop(c, 1600, 1200));
    EXPECT_FALSE(is_default_pixel_crop(c, 200, 150));
}

}  // namespace
}  // namespace lumtrex
