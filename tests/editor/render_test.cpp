/*
 * Tests for the full render: uppic, called through a small wrapper on the Colour tab with no
 * shapes, must leave a picture untouched when nothing is switched on, must work in 24 bits while
 * keeping the saving depth, and must run its steps in a fixed order. Further groups check the line
 * border's ring colours and margins, the crop rectangle, the cut and the darkened overlay, and
 * pattern frames loaded from .zeb TGA files with their alpha. The last group checks the picture
 * watermark's blend modes, its scaling and placement, and logo files that bring their own mask.
 * Every test builds its pictures in memory or in a temporary folder.
 */
#include "assets/frame_art.h"
#include "assets/sample_pictures.h"
#include "editor/crop.h"
#include "editor/editor_pictures.h"
#include "editor/line_border.h"
#include "editor/pattern_frame.h"
#include "editor/picture_watermark.h"
#include "editor/render.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tga_codec.h"

#include "tests/editor/editor_test_util.h"
#include "tests/support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// The pictures default to an empty set, which is enough for every step that does not use a logo or
// a frame.
RenderResult render(const Bitmap& src, int pic_bits, const EditorSettings& s,
                    const EditorPictures& pics = EditorPictures())
{
    return uppic(src, pic_bits, s, ShapeList(), pics, EditorTab::Colour);
}

// With default settings every format comes back as the same picture and bit depth, with no stamp.
TEST(Render, NoEffectLeavesEveryFormatAsItWas)
{
    const EditorSettings s;
    for (const PixelFormat f : {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit16,
                                PixelFormat::Bit24, PixelFormat::Bit32}) {
        const Bitmap src = test::pattern(13, 7, f);
        // Bit16 is passed as 16 outright rather than through int(f).
        const RenderResult r = render(src, f == PixelFormat::Bit16 ? 16 : int(f), s);
        EXPECT_EQ(r.picture, src) << int(f);
        EXPECT_EQ(r.pic_bits, f == PixelFormat::Bit16 ? 16 : int(f));
        EXPECT_FALSE(r.stamp.has_value());
    }
    // The drawing tab with its box checked but nothing drawn changes nothing either.
    EditorSettings d;
    d.drawing.enabled = true;
    const Bitmap src = test::pattern(13, 7, PixelFormat::Bit8);
    EXPECT_EQ(render(src, 8, d).picture, src);
}

// An 8-bit source with brightness +10 is rendered as a 24-bit picture (3 bytes a pixel), while
// pic_bits stays 8 for saving; each channel rises by 10, capped at 255.
TEST(Render, LowDepthIsRaisedForEffectsAndSavedAtItsOwnDepth)
{
    const Bitmap src = test::pattern(9, 5, PixelFormat::Bit8);
    EditorSettings s;
    s.colour.brightness_on = true;
    s.colour.brightness = QStringLiteral("10");
    const RenderResult r = render(src, 8, s);
    ASSERT_EQ(r.picture.format(), PixelFormat::Bit24);
    EXPECT_EQ(r.pixel_bytes, 3);
    EXPECT_EQ(r.pic_bits, 8);
    const Rgb in = src.pixel(4, 2), out = r.picture.pixel(4, 2);
    EXPECT_EQ(out.r, std::min(255, in.r + 10));
    EXPECT_EQ(out.b, std::min(255, in.b + 10));
}

// With every step switched on, enabled_steps must list them in this order: the drawn parts first,
// then the colour steps, then the border, frame and crop overlay.
TEST(Render, StepsRunInTheirFixedOrder)
{
    EditorSettings s;
    s.date.enabled = s.text.enabled = s.logo.enabled = true;
    s.date.text = QStringLiteral("x");
    s.colour.brightness_on = s.colour.contrast_on = s.colour.saturation_on = s.colour.balance_on = true;
    s.colour.gamma = s.colour.negative = s.colour.grey = s.colour.sharpen = true;
    s.colour.soft_focus_on = s.colour.blur_on = true;
    s.drawing.enabled = s.crop.enabled = s.border.line_on = s.border.frame_on = true;
    using R = RenderStep;
    EXPECT_EQ(enabled_steps(s),
              (std::vector<R>{R::Shapes, R::DateStamp, R::TextWatermark, R::PictureWatermark, R::Brightness,
                              R::Contrast, R::Saturation, R::ColourBalance, R::Gamma, R::Negative, R::Grey,
                              R::Sharpen, R::SoftFocus, R::Blur, R::LineBorder, R::PatternFrame, R::CropOverlay}));
    s.date.text.clear();  // an empty stamp is not drawn
    // With the stamp gone, the text watermark moves up to second place.
    EXPECT_EQ(enabled_steps(s)[1], R::TextWatermark);

    // Everything at its defaults on a real picture: nothing fails, the size stays.
    EditorSettings all = s;
    all.date.text = QStringLiteral("2006-05-13 10:20:30");
    all.border.frame_on = false;  // no frame loaded
    // The sample pictures supply the logo and mask that the picture watermark needs.
    const RenderResult r = uppic(test::photo_like(160, 120), 24, all, ShapeList(), sample_pictures(),
                                 EditorTab::DateStamp);
    EXPECT_EQ(r.picture.width(), 160);
    EXPECT_EQ(r.picture.height(), 120);
    EXPECT_TRUE(r.stamp.has_value());
}

// Two rings take the first two colours as they are; with four rings the odd rings fall halfway
// between colours, so the third ring is (255 + 128) / 2, (255 + 0) / 2, (0 + 64) / 2 = (191.5,
// 127.5, 32), rounded half to even to (192, 128, 32).
TEST(LineBorder, RingColours)
{
    const Rgb c1{255, 128, 64}, c2{255, 255, 0}, c3{128, 0, 64};
    EXPECT_EQ(ring_colours(2, c1, c2, c3), (std::vector<Rgb>{c1, c2}));
    // c1 + (c2 - c1) / 2 = (255, 191.5, 32): 191.5 rounds to the even 192.
    EXPECT_EQ(ring_colours(4, c1, c2, c3), (std::vector<Rgb>{{255, 192, 32}, c2, {192, 128, 32}, c3}));
    struct Case {
        const char* text;
        int rings;
    };
    // "0" and "-3" give one ring, "5000" is capped at 1000, and an empty or non-numeric text falls
    // back to 8.
    for (const Case c : {Case{"0", 1}, Case{"5000", 1000}, Case{"", 8}, Case{"-3", 1}, Case{"abc", 8}})
        EXPECT_EQ(border_thickness(QString::fromLatin1(c.text)), c.rings) << c.text;
    EXPECT_EQ(ring_colours(1, c1, c2, c3), (std::vector<Rgb>{c1}));
    // Across a thousand rings the middle ring, at index 499, is the second colour and the last
    // ring is the third.
    const std::vector<Rgb> many = ring_colours(1000, c1, c2, c3);
    ASSERT_EQ(many.size(), 1000u);
    EXPECT_EQ(many[499], c2);
    EXPECT_EQ(many.back(), c3);
    // A margin above the accepted range becomes 0, while -1000 is kept.
    EXPECT_EQ(border_margin(QStringLiteral("1001")), 0);
    EXPECT_EQ(border_margin(QStringLiteral("-1000")), -1000);
}

// Two rings and a 10-pixel margin grow the 100 x 80 picture to 120 x 100, with the picture placed
// at (10, 10) and the band between the rings and the picture filled with line_background.
TEST(LineBorder, MarginGrowsTheRenderNotTheSource)
{
    const Bitmap src = test::photo_like(100, 80);
    const Bitmap kept = src;
    EditorSettings s;
    s.border.line_on = true;
    s.border.thickness = QStringLiteral("2");
    s.border.margin = QStringLiteral("10");
    s.border.line_background = {1, 2, 3};
    // Rendering twice must give the same result, and the source must stay as it was across both
    // renders.
    for (int pass = 0; pass < 2; ++pass) {
        const RenderResult r = render(src, 24, s);
        ASSERT_EQ(r.picture.width(), 120);
        ASSERT_EQ(r.picture.height(), 100);
        EXPECT_EQ(r.pixel_bytes, 3);
        EXPECT_EQ(r.picture.pixel(0, 50), s.border.colour1);   // outer ring
        EXPECT_EQ(r.picture.pixel(60, 98), s.border.colour2);  // second ring, bottom line
        EXPECT_EQ(r.picture.pixel(5, 5), (Rgb{1, 2, 3}));      // the band
        EXPECT_EQ(r.picture.pixel(10, 10), src.pixel(0, 0));
        EXPECT_EQ(r.picture.pixel(109, 89), src.pixel(99, 79));
    }
    EXPECT_EQ(src, kept);

    // A negative margin draws the rings inside the unchanged picture.
    s.border.margin = QStringLiteral("-10");
    // With a negative margin the picture stays 100 wide; the outer ring runs along columns 10 and
    // 89, the second ring along column 11, and column 9 is left untouched.
    const RenderResult in = render(src, 24, s);
    ASSERT_EQ(in.picture.width(), 100);
    EXPECT_EQ(in.picture.pixel(10, 40), s.border.colour1);
    EXPECT_EQ(in.picture.pixel(89, 40), s.border.colour1);
    EXPECT_EQ(in.picture.pixel(11, 40), s.border.colour2);
    EXPECT_EQ(in.picture.pixel(9, 40), src.pixel(9, 40));

    // A thousand rings on a small picture fill it without drawing outside.
    s.border.margin = QStringLiteral("0");
    // 5000 is capped at 1000 rings, far more than a 7 x 5 picture can hold, and its width must
    // still stay 7.
    s.border.thickness = QStringLiteral("5000");
    EXPECT_EQ(render(test::photo_like(7, 5), 24, s).picture.width(), 7);
}

TEST(Crop, RectangleAndCut)
{
    CropSettings s;
    // The default crop keeps 20 % to 80 % of each side; right and bottom are exclusive, so the cut
    // is 600 x 480 and its last pixel is the source's (799, 639).
    EXPECT_EQ(crop_rect(s, 1000, 800), (CropRect{200, 160, 800, 640}));
    Bitmap pic = test::photo_like(1000, 800);
    const Bitmap src = pic;
    ASSERT_TRUE(crop_apply(pic, crop_rect(s, 1000, 800)));
    EXPECT_EQ(pic.width(), 600);
    EXPECT_EQ(pic.height(), 480);
    EXPECT_EQ(pic.pixel(0, 0), src.pixel(200, 160));
    EXPECT_EQ(pic.pixel(599, 479), src.pixel(799, 639));

    // A pixel crop over the whole picture leaves it equal to the source.
    s.mode = CropMode::Pixels;
    s.px_left = s.px_top = QStringLiteral("0");
    s.px_right = QStringLiteral("1000");
    s.px_bottom = QStringLiteral("800");
    Bitmap whole = src;
    ASSERT_TRUE(crop_apply(whole, crop_rect(s, 1000, 800)));
    EXPECT_EQ(whole, src);

    // Outside, inverted or empty: nothing is cut and the picture stays.
    for (const CropRect r : {CropRect{1200, 0, 1300, 100}, CropRect{500, 500, 100, 100}, CropRect{5, 5, 5, 9}}) {
        Bitmap b = src;
        EXPECT_FALSE(crop_apply(b, r));
        EXPECT_EQ(b, src);
    }
    // Partly outside: cut to what lies inside.
    Bitmap part = src;
    // 900 to 1100 is clipped to 900 to 1000, and -50 to 100 is clipped to 0 to 100, giving 100 x
    // 100.
    ASSERT_TRUE(crop_apply(part, {900, -50, 1100, 100}));
    EXPECT_EQ(part.width(), 100);
    EXPECT_EQ(part.height(), 100);

    // Indexed pictures keep their format and palette.
    Bitmap nib = test::pattern(11, 9, PixelFormat::Bit4);
    const Bitmap nib_src = nib;
    ASSERT_TRUE(crop_apply(nib, {3, 2, 8, 7}));
    EXPECT_EQ(nib.format(), PixelFormat::Bit4);
    EXPECT_EQ(nib.index_at(0, 0), nib_src.index_at(3, 2));
    EXPECT_EQ(nib.index_at(4, 4), nib_src.index_at(7, 6));
}

TEST(Crop, PixelFieldsKeepingTheRatio)
{
    // Moving the right edge from 800 to 900 with left 100, top 50, ratio 0.75.
    const CropRect moved{100, 50, 900, 400};
    // A width of 900 - 100 = 800 at ratio 0.75 asks for a height of 600, so the bottom goes to 50
    // + 600 = 650.
    EXPECT_EQ(constrain_crop(moved, CropEdge::Right, 0.75, 2000, 2000), (CropRect{100, 50, 900, 650}));
    // In a 600-high picture the bottom is held at 599.
    EXPECT_EQ(constrain_crop(moved, CropEdge::Right, -0.75, 1000, 600), (CropRect{100, 50, 900, 599}));
    EXPECT_EQ(constrain_crop({100, 50, 900, 650}, CropEdge::Left, 0.75, 2000, 2000), (CropRect{100, 50, 900, 650}));
    EXPECT_EQ(constrain_crop({100, 0, 900, 300}, CropEdge::Left, 0.75, 2000, 2000), (CropRect{100, 0, 900, 300}));
    // Moving the bottom to 350 gives a height of 300, which at ratio 0.75 asks for a width of 400:
    // the right edge goes to 100 + 400 = 500, while moving the top instead moves the left edge to
    // 900 - 400 = 500.
    EXPECT_EQ(constrain_crop({100, 50, 900, 350}, CropEdge::Bottom, 0.75, 2000, 2000), (CropRect{100, 50, 500, 350}));
    EXPECT_EQ(constrain_crop({100, 50, 900, 350}, CropEdge::Top, 0.75, 2000, 2000), (CropRect{500, 50, 900, 350}));
    // A ratio of 0 leaves the rectangle as it was moved.
    EXPECT_EQ(constrain_crop(moved, CropEdge::Right, 0, 2000, 2000), moved);

    struct Case {
        CropRect r;
        const char* text;
    };
    // The text gives width and height followed by height / width to at most three decimals, for
    // example 480 / 600 = 0.8 and 200 / 300 = 0.667; with zero width the ratio is left out.
    const Case cases[] = {
        {{200, 160, 800, 640}, "[尺寸:600*480] 比例1:0.8"},
        {{0, 0, 300, 200}, "[尺寸:300*200] 比例1:0.667"},
        {{0, 0, 100, 100}, "[尺寸:100*100] 比例1:1"},
        {{0, 0, 8, 1}, "[尺寸:8*1] 比例1:0.125"},
        {{5, 0, 5, 9}, "[尺寸:0*9]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crop_size_text(c.r, crop_ratio_of(c.r)), QString::fromUtf8(c.text)) << c.text;

    // Opening on a 1000 x 800 picture fits the fields that read "0" or lie beyond it.
    CropSettings s;
    s.px_right = QStringLiteral("5000");
    s.px_top = QStringLiteral("7");
    fit_pixel_crop(s, 1000, 800);
    // The top of 7 is inside the picture and is kept; the other fields become the 20 % and 80 %
    // values for 1000 x 800.
    EXPECT_EQ((QStringList{s.px_left, s.px_top, s.px_right, s.px_bottom}), (QStringList{"200", "7", "800", "640"}));
}

// Inside the kept rectangle the pixels are unchanged; white dots may appear only on the one-pixel
// outline just outside it, and every other pixel loses 136 in each channel, floored at 0.
TEST(Crop, OverlayDarkensOnlyWhatTheCropRemoves)
{
    const Bitmap src = test::photo_like(200, 150);
    EditorSettings s;
    s.crop.enabled = true;
    const RenderResult r = render(src, 24, s);
    const CropRect k = crop_rect(s.crop, 200, 150);  // (40, 30, 160, 120)
    int dots = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgb in = src.pixel(x, y), out = r.picture.pixel(x, y);
            const bool kept = x >= k.left && x < k.right && y >= k.top && y < k.bottom;
            const bool on_outline = (x == k.left - 1 || x == k.right || y == k.top - 1 || y == k.bottom) &&
                                    x >= k.left - 1 && x <= k.right && y >= k.top - 1 && y <= k.bottom;
            if (kept) {
                ASSERT_EQ(out, in) << x << "," << y;
            } else if (on_outline && out == Rgb{255, 255, 255}) {
                ++dots;
            } else {
                ASSERT_EQ(out, (Rgb{std::uint8_t(std::max(0, in.r - 136)), std::uint8_t(std::max(0, in.g - 136)),
                                    std::uint8_t(std::max(0, in.b - 136))}))
                    << x << "," << y;
            }
        }
    }
    // A dotted line: about half of the outline's 2 * (122 + 92) pixels.
    EXPECT_GT(dots, 150);
    EXPECT_LT(dots, 280);
    // Cropping the rendered picture leaves none of the overlay.
    Bitmap cut = r.picture, cut_src = src;
    ASSERT_TRUE(crop_apply(cut, k));
    ASSERT_TRUE(crop_apply(cut_src, k));
    EXPECT_EQ(cut, cut_src);
}

// Every pixel's fourth byte is set to alpha, so each pixel is taken as four bytes with alpha last.
Bitmap frame_of(int w, int h, Rgb colour, std::uint8_t alpha)
{
    Bitmap f = Bitmap::make(w, h, PixelFormat::Bit32);
    f.fill(colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.row(y)[4 * x + 3] = alpha;
    return f;
}

// Four files are written: a TGA with alpha, one without alpha under an upper-case extension, one
// that is not a TGA at all, and a TGA whose extension is not .zeb.
TEST(PatternFrame, LoadingAndItsMessages)
{
    test::TempDir dir;
    QByteArray bytes;
    ASSERT_TRUE(encode_tga_rle(frame_of(32, 24, {10, 20, 30}, 200), bytes));
    test::write_all(dir.file(QStringLiteral("good.zeb")), bytes);
    // The same byte array is reused for the flat frame and for other.tga.
    ASSERT_TRUE(encode_tga_rle(test::photo_like(32, 24), bytes));
    test::write_all(dir.file(QStringLiteral("flat.ZEB")), bytes);
    test::write_all(dir.file(QStringLiteral("broken.zeb")), "not a targa");
    test::write_all(dir.file(QStringLiteral("other.tga")), bytes);

    // Names are listed without their extension, sorted, whatever the extension's case; broken.zeb
    // is still listed, but other.tga is not.
    EXPECT_EQ(frame_names(dir.path()), (QStringList{"broken", "flat", "good"}));
    const FrameLoad good = load_frame(dir.path(), QStringLiteral("good"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.frame.colour.pixel(3, 3), (Rgb{10, 20, 30}));
    // The alpha channel comes back as a grey picture, with 200 in each channel.
    EXPECT_EQ(good.frame.alpha.pixel(3, 3), (Rgb{200, 200, 200}));
    EXPECT_EQ(load_frame(dir.path(), QStringLiteral("missing")).message, QStringLiteral("边框文件不存在!"));
    // A frame without alpha and a file that cannot be read as a TGA both get the same
    // invalid-frame message.
    EXPECT_EQ(load_frame(dir.path(), QStringLiteral("flat")).message, QStringLiteral("选择的边框文件无效!"));
    EXPECT_EQ(load_frame(dir.path(), QStringLiteral("broken")).message, QStringLiteral("选择的边框文件无效!"));
}

// The 30 x 20 frame is handed over directly as a colour picture and a grey alpha picture: alpha 0
// shows the picture unchanged, and alpha 255 covers all of its 90 x 70 with the frame colour.
TEST(PatternFrame, AlphaDecidesAndOffsetsMoveThePicture)
{
    const Bitmap src = test::photo_like(90, 70);
    EditorSettings s;
    s.border.frame_on = true;
    EditorPictures pics;
    auto with_frame = [&](std::uint8_t alpha) {
        const Bitmap f = frame_of(30, 20, {200, 100, 50}, alpha);
        // The inner lambda is called at once and builds the grey alpha picture from the captured
        // alpha.
        pics.frame = {to_24(f), [&] {
                          Bitmap a = Bitmap::make(30, 20, PixelFormat::Bit24);
                          a.fill({alpha, alpha, alpha});
                          return a;
                      }()};
        return render(src, 24, s, pics).picture;
    };
    EXPECT_EQ(with_frame(0), src);
    EXPECT_EQ(with_frame(255), test::solid(90, 70, {200, 100, 50}));

    // The offsets move the picture 5 right and 3 up, so (5, 30) shows the source's (0, 33);
    // columns 0 to 4 and rows from 67 down show frame_background.
    s.border.frame_left = QStringLiteral("5");
    s.border.frame_top = QStringLiteral("-3");
    s.border.frame_background = {9, 9, 9};
    const Bitmap moved = with_frame(0);
    EXPECT_EQ(moved.pixel(4, 30), (Rgb{9, 9, 9}));
    EXPECT_EQ(moved.pixel(5, 30), src.pixel(0, 33));
    EXPECT_EQ(moved.pixel(89, 66), src.pixel(84, 69));
    EXPECT_EQ(moved.pixel(50, 67), (Rgb{9, 9, 9}));
}

// Each bundled frame must draw as a 32-bit picture with more than a quarter fully clear, some
// pixels fully opaque and a clear centre, and must load back from a .zeb file with its alpha equal
// to alpha_as_grey of the drawing.
TEST(PatternFrame, BundledFramesHaveSeeThroughAndCoveredParts)
{
    test::TempDir dir;
    ASSERT_GE(bundled_frames().size(), 6u);
    for (const FrameArt& art : bundled_frames()) {
        const Bitmap f = art.draw();
        ASSERT_EQ(f.format(), PixelFormat::Bit32) << art.name;
        int clear = 0, covered = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                clear += f.alpha_at(x, y) == 0;
                covered += f.alpha_at(x, y) == 255;
            }
        EXPECT_GT(clear, f.width() * f.height() / 4) << art.name;  // the picture shows through the middle
        EXPECT_GT(covered, 0) << art.name;
        EXPECT_EQ(f.alpha_at(f.width() / 2, f.height() / 2), 0) << art.name;
        QByteArray bytes;
        ASSERT_TRUE(encode_tga_rle(f, bytes));
        test::write_all(dir.file(QString::fromLatin1(art.name) + QStringLiteral(".zeb")), bytes);
        const FrameLoad back = load_frame(dir.path(), QString::fromLatin1(art.name));
        ASSERT_TRUE(back.ok()) << art.name;
        EXPECT_EQ(back.frame.alpha, alpha_as_grey(f)) << art.name;
    }
}

TEST(PictureWatermark, ModesPlaceAndKeyTheLogo)
{
    const Bitmap src = test::solid(100, 50, {100, 100, 100});
    // Byte 2 of the pixel at index 4 in row 2 is set, and that pixel then reads as red, so the
    // third byte of a 24-bit pixel is red.
    Bitmap logo = test::solid(10, 6, {0, 0, 0});  // black counts in the normal mode
    logo.row(2)[3 * 4 + 2] = 250;                 // one red pixel at (4, 2)
    EditorPictures pics;
    pics.logo = logo;
    pics.mask = test::solid(5, 6, {255, 255, 255});  // covers only the left half
    EditorSettings s;
    s.logo.enabled = true;

    struct Case {
        BlendMode mode;
        Rgb at_0_0;  // logo pixel (0, 0), at picture (10, 5)
        Rgb at_4_2;  // the red pixel
        Rgb at_7_2;  // right half: outside the mask
    };
    const Rgb grey{100, 100, 100}, red{250, 0, 0};
    // Normal draws the whole logo; Mask draws only where the mask is white; TopLeftTransparent
    // drops the colour of logo pixel (0, 0); Add caps 100 + 250 at 255; Subtract floors 100 - 250
    // at 0; and Cover leaves all three points grey.
    const Case cases[] = {
        {BlendMode::Normal, {0, 0, 0}, red, {0, 0, 0}},
        {BlendMode::Mask, {0, 0, 0}, red, grey},
        {BlendMode::TopLeftTransparent, grey, red, grey},
        {BlendMode::Add, grey, {255, 100, 100}, grey},
        {BlendMode::Subtract, grey, {0, 100, 100}, grey},
        {BlendMode::Cover, grey, grey, grey},
    };
    for (const Case& c : cases) {
        s.logo.mode = c.mode;
        const Bitmap out = render(src, 24, s, pics).picture;
        EXPECT_EQ(out.pixel(10, 5), c.at_0_0) << int(c.mode);
        EXPECT_EQ(out.pixel(14, 7), c.at_4_2) << int(c.mode);
        EXPECT_EQ(out.pixel(17, 7), c.at_7_2) << int(c.mode);
        // The pixels just left and just right of the 10-wide logo are never touched.
        EXPECT_EQ(out.pixel(9, 5), grey) << int(c.mode);
        EXPECT_EQ(out.pixel(20, 5), grey) << int(c.mode);
    }

    // Scale factors 0 and 0 draw the logo at its own size; 2 doubles it.
    s.logo.mode = BlendMode::Normal;
    s.logo.scale_x = s.logo.scale_y = QStringLiteral("0");
    // At scale 0 the logo stays 10 wide, so column 20 remains grey.
    EXPECT_EQ(render(src, 24, s, pics).picture.pixel(20, 5), grey);
    s.logo.scale_x = s.logo.scale_y = QStringLiteral("2");
    // At scale 2 the logo covers 20 x 12 from (10, 5), so column 29 and row 16 are its last and
    // column 30 is grey.
    EXPECT_EQ(render(src, 24, s, pics).picture.pixel(29, 16), (Rgb{0, 0, 0}));
    EXPECT_EQ(render(src, 24, s, pics).picture.pixel(30, 16), grey);

    // Far outside, larger than the picture, or scaled up: drawn where it falls, no more.
    for (const double x : {-50.0, 0.5, 1e4}) {
        s.logo.x = x;
        s.logo.scale_x = s.logo.scale_y = QStringLiteral("5");
        pics.logo = test::photo_like(369, 198);
        const RenderResult r = render(src, 24, s, pics);
        EXPECT_EQ(r.picture.width(), 100);
    }
}

// A PNG whose only opaque pixel is (2, 1) loads as a 24-bit logo plus a mask that is white where
// alpha is 255 and black where it is 0.
TEST(PictureWatermark, LogoWithAlphaBringsItsOwnMask)
{
    test::TempDir dir;
    Bitmap rgba = frame_of(8, 4, {0, 200, 0}, 0);
    rgba.row(1)[4 * 2 + 3] = 255;
    QByteArray bytes;
    ASSERT_TRUE(encode_png(rgba, bytes));
    const QString png = dir.file(QStringLiteral("logo.png"));
    test::write_all(png, bytes);
    const LogoFile f = load_logo_file(png);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(f.logo.format(), PixelFormat::Bit24);
    ASSERT_TRUE(f.alpha_mask.has_value());
    EXPECT_EQ(f.alpha_mask->pixel(2, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(f.alpha_mask->pixel(3, 1), (Rgb{0, 0, 0}));

    EditorSettings s;
    s.logo.logo_file = png;
    EditorPictures pics;
    // load_editor_pictures takes the mask from the logo's own alpha; a missing logo file makes it
    // fail with an error that names the file.
    ASSERT_TRUE(load_editor_pictures(s, dir.path(), pics, nullptr));
    EXPECT_EQ(pics.mask, *f.alpha_mask);
    s.logo.logo_file = dir.file(QStringLiteral("missing.png"));
    QString error;
    EXPECT_FALSE(load_editor_pictures(s, dir.path(), pics, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.png")));

    // The sample logo and mask are both 369 x 198, and the mask is black at its corner and white
    // at its centre.
    const EditorPictures samples = sample_pictures();
    EXPECT_EQ(samples.logo.width(), 369);
    EXPECT_EQ(samples.logo.height(), 198);
    EXPECT_EQ(samples.mask.width(), 369);
    EXPECT_EQ(samples.mask.height(), 198);
    EXPECT_EQ(samples.mask.pixel(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(samples.mask.pixel(184, 99), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace lumtrex
