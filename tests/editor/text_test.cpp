// Text is compared with what Qt draws for the same font on this machine, never
// with stored pixels of one machine's fonts.
#include "editor/date_stamp.h"
#include "editor/render.h"
#include "editor/text_font.h"
#include "editor/text_watermark.h"

#include "tests/editor/editor_test_util.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Coverage of a text drawn white on black with Qt at a cell's top-left corner.
Bitmap qt_coverage(int w, int h, const TextFont& f, int x, int y, const QString& text)
{
    // Reference drawing: the painter draws through the QImage from wrap() while b is returned, so
    // the strokes must land in b's pixels. The baseline sits at the font's ascent below the placed
    // origin, so the text cell's top-left corner is at (x, y).
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    QImage img = b.wrap();
    QPainter p(&img);
    p.setTransform(f.placement(x, y));
    p.setFont(f.font());
    p.setPen(Qt::white);
    p.drawText(QPointF(0, f.ascent()), text);
    return b;
}

int count_if(const Bitmap& b, const std::function<bool(int, int)>& pred)
{
    // Counts the pixels of b for which pred holds, row by row.
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += pred(x, y);
    return n;
}

DateStampSettings plain_stamp(const QString& text)
{
    // At the fraction 0.1 the cell starts a tenth of the way into the picture. That gives (30, 20)
    // on 300 x 200, (30, 12) on 300 x 120 and (20, 10) on 200 x 100, the origins the tests below
    // hand to qt_coverage.
    DateStampSettings s;
    s.enabled = true;
    s.text = text;
    s.font_size = QStringLiteral("20");
    s.shadow = false;
    s.text_colour = {255, 255, 255};
    s.x = s.y = 0.1;
    return s;
}

TEST(DateStamp, MatchesQtAndSpacesLinesByTheLineHeight)
{
    const Bitmap black = test::solid(300, 200, {0, 0, 0});
    const DateStampSettings one = plain_stamp(QStringLiteral("2006-05-13"));
    const TextFont font(date_stamp_font(one));
    // A line height above 20 keeps the second line's rows clear of the first line's rows.
    ASSERT_GT(font.line_height(), 20);

    Bitmap single = black;
    draw_date_stamp(single, one);
    // With no shadow and white letters on black, the stamp must equal Qt's own drawing pixel for
    // pixel.
    EXPECT_EQ(single, qt_coverage(300, 200, font, 30, 20, one.text));

    Bitmap two = black;
    const StampSize size = draw_date_stamp(two, plain_stamp(QStringLiteral("2006-05-13\n2006-05-13")));
    // For two equal lines the returned size is one line's width by one line's height, so the size
    // measures the first line only.
    EXPECT_EQ(size, (StampSize{font.text_width(one.text), font.line_height()}));
    const int lh = font.line_height();
    // Guards the row loop below: the second line, lh lower, must end inside the 200-pixel picture.
    ASSERT_LT(20 + 2 * lh, 200);
    int lit = 0;
    // Each row of the first line must match the single-line stamp, and the row lh lower must
    // repeat it. lit > 50 makes sure the rows compared are not blank.
    for (int y = 20; y < 20 + lh; ++y)
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(two.pixel(x, y), single.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(two.pixel(x, y + lh), single.pixel(x, y)) << x << "," << y;
            lit += single.pixel(x, y).r > 0;
        }
    EXPECT_GT(lit, 50);
}

TEST(DateStamp, SemiTransparentBlackLettersLeaveThePictureButTheirShadowBlends)
{
    const Bitmap grey = test::solid(300, 120, {128, 128, 128});
    DateStampSettings s = plain_stamp(QStringLiteral("8888"));
    s.font_size = QStringLiteral("40");
    s.text_colour = {0, 0, 0};
    s.shadow = true;
    s.shadow_offset = QStringLiteral("3");
    s.semi_transparent = true;
    Bitmap out = grey;
    draw_date_stamp(out, s);
    // The shadow is (1, 1, 1): mixed at weight 50 it gives (1 + 128) div 2; the
    // letters are pure black and drop out of the blend.
    int shadow = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            const Rgb c = out.pixel(x, y);
            // No other shade may appear. An untouched pixel stays 128, and a shadow pixel blends
            // to 64.
            ASSERT_TRUE(c == (Rgb{128, 128, 128}) || c == (Rgb{64, 64, 64})) << x << "," << y << " " << c;
            shadow += c.r == 64;
        }
    EXPECT_GT(shadow, 100);
    // Where the letter covers its own shadow, the picture shows.
    const TextFont font(date_stamp_font(s));
    // Reference coverage for the letters at (30, 12) and for the shadow 3 pixels lower and to the
    // right.
    const Bitmap letters = qt_coverage(300, 120, font, 30, 12, s.text);
    const Bitmap shade = qt_coverage(300, 120, font, 33, 15, s.text);
    // Counts fully covered pixels where letter and shadow overlap yet the grey shows, meaning the
    // black letter punched through its own shadow.
    const int hidden = count_if(out, [&](int x, int y) {
        return letters.pixel(x, y).r == 255 && shade.pixel(x, y).r == 255 && out.pixel(x, y).r == 128;
    });
    EXPECT_GT(hidden, 10);
}

TEST(DateStamp, OpaqueCellsOfTheShadowShowBesideTheText)
{
    const Bitmap green = test::solid(300, 120, {0, 160, 0});
    DateStampSettings s = plain_stamp(QStringLiteral("12"));
    s.transparent_back = false;
    s.back_colour = {0, 0, 255};
    s.shadow = true;
    s.shadow_offset = QStringLiteral("4");
    Bitmap out = green;
    const StampSize size = draw_date_stamp(out, s);
    // With offset 4, the shadow cell spans x+4 to x+width+3 and y+4 to y+height+3. So (x+width+3,
    // y+1) is right of the text cell and above the shadow cell, and (x+1, y+height+2) is below the
    // text cell and left of the shadow cell.
    const int x = 30, y = 12;
    EXPECT_EQ(out.pixel(x, y), (Rgb{0, 0, 255}));                                       // text cell
    EXPECT_EQ(out.pixel(x + size.width + 3, y + size.height + 3), (Rgb{0, 0, 255}));  // shadow cell
    EXPECT_EQ(out.pixel(x + size.width + 3, y + 1), (Rgb{0, 160, 0}));                // neither
    EXPECT_EQ(out.pixel(x + 1, y + size.height + 2), (Rgb{0, 160, 0}));               // neither
}

TEST(TextWatermark, GlowOutlines)
{
    EXPECT_TRUE(glow_offsets(0).empty());
    // Level 0 gives no offsets and level 1 the four neighbours. Level 3 gives the 16-pixel ring at
    // Chebyshev distance 2 around the letter.
    EXPECT_EQ(glow_offsets(1), (std::vector<IPoint>{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
    EXPECT_EQ(glow_offsets(2).size(), 8u);
    const std::vector<IPoint> three = glow_offsets(3);
    ASSERT_EQ(three.size(), 16u);
    for (const IPoint p : three)
        EXPECT_TRUE(std::max(std::abs(p.x), std::abs(p.y)) == 2) << p.x << "," << p.y;
}

TEST(TextWatermark, LayoutOfRotatedAndVerticalText)
{
    const QStringList three = {"a", "b", "c"};
    auto xs_ys = [](const std::vector<PlacedText>& l) {
        std::vector<std::pair<int, int>> out;
        for (const PlacedText& t : l)
            out.push_back({t.x, t.y});
        return out;
    };
    using P = std::vector<std::pair<int, int>>;
    // With step 70, rotations 900 and -451 place the lines side by side 70 apart in x, while 450
    // stacks them 70 apart in y.
    EXPECT_EQ(xs_ys(watermark_layout(three, 10, 20, 70, 900, false, 35)), (P{{10, 20}, {80, 20}, {150, 20}}));
    EXPECT_EQ(xs_ys(watermark_layout(three, 10, 20, 70, 450, false, 35)), (P{{10, 20}, {10, 90}, {10, 160}}));
    EXPECT_EQ(xs_ys(watermark_layout(three, 10, 20, 70, -451, false, 35)), (P{{10, 20}, {80, 20}, {150, 20}}));
    // Vertical text gives each character its own entry, 40 apart down y, and the second line's
    // column starts 70 to the right.
    const std::vector<PlacedText> v =
        watermark_layout({QStringLiteral("水印字"), QStringLiteral("abc")}, 10, 20, 40, 0, true, 35);
    EXPECT_EQ(xs_ys(v), (P{{10, 20}, {10, 60}, {10, 100}, {80, 20}, {80, 60}, {80, 100}}));
    // The second entry of the first line is its second character.
    EXPECT_EQ(v[1].text, QStringLiteral("印"));
}

TextWatermarkSettings plain_watermark(const QString& text)
{
    TextWatermarkSettings s;
    s.enabled = true;
    s.text = text;
    s.char_width = QStringLiteral("20");
    s.char_height = QStringLiteral("40");
    s.shadow = false;
    s.text_colour = {255, 0, 0};
    s.x = s.y = 0.1;
    return s;
}

TEST(TextWatermark, ShadowShowsWhereTheLetterDoesNot)
{
    const Bitmap grey = test::solid(200, 100, {90, 90, 90});
    TextWatermarkSettings s = plain_watermark(QStringLiteral("A"));
    // Bold, so that the strokes cover whole pixels in a light serif face too.
    s.bold = true;
    s.shadow = true;
    s.shadow_colour = {0, 0, 255};
    s.shadow_distance = QStringLiteral("2");
    Bitmap out = grey;
    draw_text_watermark(out, s);
    const TextFont font(text_watermark_font(s));
    // The letter is placed at (20, 10), and its shadow 2 pixels further right and down.
    const Bitmap letter = qt_coverage(200, 100, font, 20, 10, s.text);
    const Bitmap shade = qt_coverage(200, 100, font, 22, 12, s.text);
    int letter_px = 0, shadow_px = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const int l = letter.pixel(x, y).r, sh = shade.pixel(x, y).r;
            // Only pixels that are fully covered or fully empty in the reference are checked.
            // Antialiased edges vary and are skipped.
            if (l == 255) {
                ASSERT_EQ(out.pixel(x, y), (Rgb{255, 0, 0})) << x << "," << y;
                ++letter_px;
            } else if (l == 0 && sh == 255) {
                ASSERT_EQ(out.pixel(x, y), (Rgb{0, 0, 255})) << x << "," << y;
                ++shadow_px;
            } else if (l == 0 && sh == 0) {
                ASSERT_EQ(out.pixel(x, y), (Rgb{90, 90, 90})) << x << "," << y;
            }
        }
    EXPECT_GT(letter_px, 30);
    EXPECT_GT(shadow_px, 10);
}

TEST(TextWatermark, LettersOffLeaveOnlyTheGlowAroundTheirShapes)
{
    const Bitmap grey = test::solid(200, 100, {90, 90, 90});
    TextWatermarkSettings s = plain_watermark(QStringLiteral("H"));
    s.glow = true;
    s.glow_colour = {255, 255, 0};
    s.glow_level = QStringLiteral("3");
    s.draw_letters = false;
    Bitmap out = grey;
    draw_text_watermark(out, s);
    const TextFont font(text_watermark_font(s));
    const Bitmap letter = qt_coverage(200, 100, font, 20, 10, s.text);
    // With letters off, the pixels the letter would cover keep the picture, while the glow ring
    // still draws around them.
    int glow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (letter.pixel(x, y).r == 255) {
                ASSERT_EQ(out.pixel(x, y), (Rgb{90, 90, 90})) << x << "," << y;  // cut out
            }
            glow += out.pixel(x, y) == Rgb{255, 255, 0};
        }
    EXPECT_GT(glow, 30);
}

TEST(TextWatermark, OpaqueBackgroundFillsTheCellAndOpacityFades)
{
    const Bitmap grey = test::solid(200, 100, {90, 90, 90});
    TextWatermarkSettings s = plain_watermark(QStringLiteral("ii"));
    s.transparent_back = false;
    s.back_colour = {0, 255, 0};
    Bitmap out = grey;
    const StampSize size = draw_text_watermark(out, s);
    // The cell is as tall as char_height, 40.
    EXPECT_EQ(size.height, 40);
    EXPECT_EQ(out.pixel(20, 10), (Rgb{0, 255, 0}));
    // The last pixel of the cell is filled, and one column past its right edge the picture shows.
    EXPECT_EQ(out.pixel(20 + size.width - 1, 10 + size.height - 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(out.pixel(20 + size.width + 1, 10), (Rgb{90, 90, 90}));

    // Opacity 1 on a white mask pixel: alpha (255 - 252.45) / 255 = 0.01.
    s.opacity = QStringLiteral("1");
    out = grey;
    draw_text_watermark(out, s);
    // Grey 90 mixed with green at alpha 0.01 gives 90 x 0.99 = 89.1, rounded to 89, for red and
    // blue, and 89.1 + 2.55 = 91.65, rounded to 92, for green.
    EXPECT_EQ(out.pixel(20, 10), (Rgb{89, 92, 89}));
}

TEST(TextWatermark, StampSizeOnlyForTheActiveTab)
{
    EditorSettings s;
    s.text = plain_watermark(QStringLiteral("AB\nlonger second line"));
    const Bitmap pic = test::photo_like(120, 80);
    // A stamp size is reported only when the watermark's own tab is active, and its width is that
    // of the first line, "AB", not of the longer second line.
    const RenderResult on = uppic(pic, 24, s, ShapeList(), EditorPictures(), EditorTab::TextWatermark);
    ASSERT_TRUE(on.stamp.has_value());
    const TextFont font(text_watermark_font(s.text));
    EXPECT_EQ(on.stamp->width, font.text_width(QStringLiteral("AB")));
    EXPECT_FALSE(uppic(pic, 24, s, ShapeList(), EditorPictures(), EditorTab::DateStamp).stamp.has_value());
}

// The stand-in for "宋体" draws Chinese and is a text face: a Song (Ming) face
// where one is installed (the setup installs Noto Serif CJK SC and AR PL
// UMing), never a maths or symbol face that fontconfig happens to list first.
TEST(TextFonts, DefaultFaceIsASongStyleChineseFace)
{
    const QString face = default_face();
    // The chosen face must be a text face and not a symbol, emoji or maths face, whatever order
    // the font list comes in.
    for (const char* symbol : {"Math", "Symbol", "Emoji", "Dingbat"})
        EXPECT_FALSE(face.contains(QLatin1String(symbol), Qt::CaseInsensitive)) << face.toStdString();
    QFont font(face);
    font.setPixelSize(24);
    // QFontInfo reporting the same family shows the face resolves to itself, with no substitution.
    EXPECT_EQ(QFontInfo(font).family(), face);
    const QFontMetrics m(font);
    for (const QChar c : QStringLiteral("宋体水印日期"))
        EXPECT_TRUE(m.inFontUcs4(c.unicode())) << face.toStdString();
    bool song_installed = false;
    for (const QString& f : QFontDatabase::families())
        song_installed = song_installed || f.startsWith(QLatin1String("Noto Serif CJK")) || f.contains(QLatin1String("UMing"));
    // The Song-style expectation applies only when such a face is installed on this machine.
    if (song_installed)
        EXPECT_TRUE(face.contains(QLatin1String("Serif CJK")) || face.contains(QLatin1String("Ming")) || face == QStringLiteral("宋体"))
            << face.toStdString();
    // What a stamp asks for by the Chinese name is drawn in that face.
    EXPECT_EQ(TextFont(LogicalFont{QStringLiteral("宋体"), -24}).font().family(),
              QFontDatabase::families().contains(QStringLiteral("宋体")) ? QStringLiteral("宋体") : face);
}

// A machine with DejaVu and WenQuanYi Zen Hei only (no Song face, as a bare
// desktop has): the stand-in is the face that draws Chinese, never the maths
// face that comes first by name. Run in a process of its own, whose fontconfig
// sees those two folders only.
TEST(TextFontsDeathTest, WithoutASongFaceAFaceThatDrawsChineseStandsIn)
{
    const char* dejavu = "/usr/share/fonts/truetype/dejavu";
    const char* wqy = "/usr/share/fonts/truetype/wqy";
    // Without both font folders the isolated config would have nothing to test, so the test is
    // skipped.
    if (!QFileInfo::exists(QString::fromLatin1(dejavu)) || !QFileInfo::exists(QString::fromLatin1(wqy)))
        GTEST_SKIP() << "DejaVu or WenQuanYi Zen Hei is not installed";
    test::TempDir tmp;
    const QString conf = tmp.file(QStringLiteral("fonts.conf"));
    // The config lists only the two folders and keeps its cache in the temporary directory, while
    // still pulling in the system's conf.d rules.
    ASSERT_TRUE(test::write_all(conf, QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                                     "<fontconfig><dir>%1</dir><dir>%2</dir><cachedir>%3</cachedir>\n"
                                                     "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>\n")
                                          .arg(QLatin1String(dejavu), QLatin1String(wqy), tmp.file(QStringLiteral("cache")))
                                          .toUtf8()));
    // The threadsafe style starts the child as a fresh run of the test binary, so the
    // FONTCONFIG_FILE change and any font lookups stay out of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit reports the result through the exit code without running cleanup, and the stderr line
    // must match "face: WenQuanYi Zen Hei" as well.
    EXPECT_EXIT(
        {
            qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
            const QString face = default_face();
            std::fprintf(stderr, "face: %s\n", face.toUtf8().constData());
            std::_Exit(face.startsWith(QLatin1String("WenQuanYi Zen Hei")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "face: WenQuanYi Zen Hei");
}

TEST(TextFonts, MissingFaceDrawsInTheDefaultFace)
{
    // An unknown face resolves to the default face, and the two stamps below must then draw
    // identically.
    EXPECT_EQ(resolve_face(QStringLiteral("No Such Face 123")), default_face());
    EXPECT_FALSE(default_face().isEmpty());
    const Bitmap black = test::solid(200, 80, {0, 0, 0});
    DateStampSettings a = plain_stamp(QStringLiteral("Wg"));
    DateStampSettings b = a;
    a.font_face = QStringLiteral("No Such Face 123");
    b.font_face = default_face();
    Bitmap pa = black, pb = black;
    draw_date_stamp(pa, a);
    draw_date_stamp(pb, b);
    EXPECT_EQ(pa, pb);
}

TEST(TextFonts, BadInputNeverBreaksTheRender)
{
    const Bitmap pic = test::photo_like(90, 60);
    struct Case {
        const char* what;
        std::function<void(EditorSettings&)> set;
    };
    // Each case changes one field to an empty, extreme or far-off value on top of the plain stamp
    // and watermark settings.
    const Case cases[] = {
        {"empty stamp text", [](EditorSettings& s) { s.date.text.clear(); }},
        {"only line breaks", [](EditorSettings& s) { s.date.text = QStringLiteral("\n\n"); }},
        {"stamp size 10000", [](EditorSettings& s) { s.date.font_size = QStringLiteral("10000"); }},
        {"stamp size 0", [](EditorSettings& s) { s.date.font_size = QStringLiteral("0"); }},
        {"stamp far away", [](EditorSettings& s) { s.date.x = 1e7; s.date.y = -1e7; }},
        {"huge shadow", [](EditorSettings& s) { s.date.shadow_offset = QStringLiteral("2000000000"); }},
        {"watermark 10000 high", [](EditorSettings& s) { s.text.char_height = QStringLiteral("10000"); }},
        {"watermark width 10000", [](EditorSettings& s) { s.text.char_width = QStringLiteral("10000"); }},
        {"rotation -1000", [](EditorSettings& s) { s.text.rotation = QStringLiteral("-1000"); }},
        {"huge line step", [](EditorSettings& s) { s.text.line_step = QStringLiteral("2000000000"); }},
        {"vertical, many lines", [](EditorSettings& s) {
             s.text.vertical = true;
             s.text.text = QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh");
         }},
        {"glow 1000, spread 1000", [](EditorSettings& s) {
             s.text.shadow = false;
             s.text.glow = true;
             s.text.glow_level = QStringLiteral("1000");
             s.text.glow_spread = QStringLiteral("1000");
         }},
    };
    for (const Case& c : cases) {
        EditorSettings s;
        s.date = plain_stamp(QStringLiteral("2006-05-13"));
        s.date.semi_transparent = true;
        s.text = plain_watermark(QStringLiteral("水印"));
        c.set(s);
        // The render runs with the date-stamp tab active. The only requirement is that it finishes
        // and keeps the 90 x 60 size.
        const RenderResult r = uppic(pic, 24, s, ShapeList(), EditorPictures(), EditorTab::DateStamp);
        EXPECT_EQ(r.picture.width(), 90) << c.what;
        EXPECT_EQ(r.picture.height(), 60) << c.what;
    }
}

}  // namespace
}  // namespace lumtrex
