/*
 * Checks how editor settings turn typed form text into render values, what their defaults are, and
 * how they travel to and from a JSON settings file together with the drawn shapes. read_int and
 * read_real give each text its value, with the rule supplying the value when the text is
 * unreadable. settings_to_json followed by settings_from_json must give back the same bytes.
 * settings_from_json must refuse a bad document with an error that begins with the offending key
 * path, leaving the target settings unchanged. It must also accept numbers either bare or quoted
 * and keep unreadable texts as typed.
 */
#include "editor/editor_settings.h"
#include "editor/settings_file.h"

#include "tests/editor/editor_test_util.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// The render's value for a typed text: the number when it reads as one, else
// the fallback of its rule (which is not always the form's own text).
TEST(EditorSettings, UnreadableNumbersTakeTheRendersFallback)
{
    struct Case {
        const char* what;
        QString text;
        const NumberRule& rule;
        int want;
    };
    // The fallback comes from the rule, not from the form: char height falls back to 35 though the
    // form's default is 70, and blur passes fall back to 1 though the form says 5. Readable values
    // pass through without clamping, as -40 and 10000 show.
    const Case cases[] = {
        {"font size abc", QStringLiteral("abc"), kDateFontSize, 35},
        {"char height empty (form says 70)", QString(), kTextHeight, 35},
        {"line step 1.5 is no integer", QStringLiteral("1.5"), kLineStep, 35},
        {"blur passes empty (form says 5)", QString(), kBlurPasses, 1},
        {"soft focus x", QStringLiteral("x"), kSoftFocus, 8},
        {"opacity", QStringLiteral("-"), kTextOpacity, 100},
        {"readable negative", QStringLiteral("-40"), kBrightness, -40},
        {"readable big", QStringLiteral("10000"), kDateFontSize, 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_int(c.text, c.rule), c.want) << c.what;
    // read_real gives 0.0 both for empty text and for "nan", so neither reaches the render as a
    // non-number.
    EXPECT_EQ(read_real(QStringLiteral(""), kLogoScaleX), 0.0);
    EXPECT_EQ(read_real(QStringLiteral("2.5"), kLogoScaleX), 2.5);
    EXPECT_EQ(read_real(QStringLiteral("nan"), kLogoScaleX), 0.0);
}

TEST(EditorSettings, DefaultsAreTheFormsAndSwitchNothingOn)
{
    const EditorSettings s;
    // A default EditorSettings switches no effect on.
    EXPECT_FALSE(s.any_effect_enabled());
    EXPECT_EQ(s.date.font_size, QStringLiteral("35"));
    EXPECT_EQ(s.text.char_height, QStringLiteral("70"));
    EXPECT_EQ(s.text.text, QStringLiteral("请在此输入文字"));
    EXPECT_EQ(s.date.text_colour, (Rgb{255, 255, 0}));
    EXPECT_EQ(s.border.colour3, (Rgb{128, 0, 64}));
    EXPECT_EQ(s.logo.mode, BlendMode::Mask);
    EXPECT_DOUBLE_EQ(s.date.x, 0.19);
    EXPECT_DOUBLE_EQ(s.text.y, 0.3);

    // Turning on a single effect flag is enough to make any_effect_enabled report true.
    EditorSettings t;
    t.border.line_on = true;
    EXPECT_TRUE(t.any_effect_enabled());
}

TEST(EditorSettings, MemoLinesDropOnlyTheFinalBreak)
{
    // CRLF and LF both end a line. Only the final break is dropped, so an empty line in the middle
    // survives, and empty text gives no lines at all.
    EXPECT_EQ(memo_lines(QStringLiteral("a\r\nb\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(memo_lines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(memo_lines(QString()), QStringList());
}

TEST(SettingsFile, RoundTripKeepsEverySettingAndTheShapes)
{
    // Mixes an unreadable text with extreme but accepted values, such as rotation -1000 and
    // saturation -255, so the file must carry each text exactly as typed.
    EditorSettings s;
    s.date.enabled = true;
    s.date.text = QStringLiteral("2006-05-13 10:20:30\n第二行");
    s.date.font_size = QStringLiteral("abc");  // kept as typed
    s.date.x = 0.79;
    s.text.rotation = QStringLiteral("-1000");
    s.text.glow_colour = {1, 2, 3};
    s.logo.mode = BlendMode::Subtract;
    s.logo.scale_x = QStringLiteral("2.5");
    s.colour.saturation = QStringLiteral("-255");
    s.crop.mode = CropMode::Pixels;
    s.crop.left = 12.5;
    s.crop.px_right = QStringLiteral("640");
    s.border.frame_name = QStringLiteral("wood-moulding");
    ShapeList shapes;
    // A press followed by one move records an arrow with its end point, so shapes go into the file
    // as well.
    shapes.press(ShapeTool::Arrow, {100, 100}, DrawOptions{});
    shapes.move_step(ShapeTool::Arrow, {200, 100});

    EditorSettings back;
    ShapeList back_shapes;
    QString error;
    ASSERT_TRUE(settings_from_json(settings_to_json(s, shapes), back, back_shapes, &error)) << error.toStdString();
    // Writing the settings that were read back must give the same JSON, so no field is lost or
    // reformatted. The 0.79 must also come back exactly equal, not merely close.
    EXPECT_EQ(settings_to_json(back, back_shapes), settings_to_json(s, shapes));
    EXPECT_EQ(back.date.font_size, QStringLiteral("abc"));
    EXPECT_EQ(back.date.x, 0.79);
    EXPECT_EQ(back.logo.mode, BlendMode::Subtract);
    EXPECT_EQ(back_shapes, shapes);
}

TEST(SettingsFile, RefusesBadFilesNamingTheKeyAndChangesNothing)
{
    struct Case {
        const char* json;
        const char* key;  // the message begins with it
    };
    // Each document fails on one key. The rows show the limits: font_size 0 and "20000", rotation
    // -1001, brightness 101 and crop.left 120 are refused whether the number is bare or quoted.
    // Colours need exactly three components, each from 0 to 255. Drawing lists are refused at
    // draw_x when the lists differ in length, do not begin -100001, -80002, or hold 1.5.
    const Case cases[] = {
        {R"({"date_stamp": {"colour": [1,2,3]}})", "date_stamp.colour"},
        {R"({"watermark": {}})", "watermark"},
        {R"({"date_stamp": {"enabled": "yes"}})", "date_stamp.enabled"},
        {R"({"date_stamp": {"font_size": 0}})", "date_stamp.font_size"},
        {R"({"date_stamp": {"font_size": "20000"}})", "date_stamp.font_size"},
        {R"({"text_watermark": {"char_width": 3.5}})", "text_watermark.char_width"},
        {R"({"text_watermark": {"rotation": -1001}})", "text_watermark.rotation"},
        {R"({"colour": {"brightness": 101}})", "colour.brightness"},
        {R"({"colour": {"saturation": [1]}})", "colour.saturation"},
        {R"({"picture_watermark": {"scale_width": "5.5"}})", "picture_watermark.scale_width"},
        {R"({"picture_watermark": {"mode": "multiply"}})", "picture_watermark.mode"},
        {R"({"crop": {"left": 120}})", "crop.left"},
        {R"({"border": {"colour1": [256, 0, 0]}})", "border.colour1"},
        {R"({"border": {"colour1": [255, 0]}})", "border.colour1"},
        {R"({"date_stamp": {"x_percent": "19"}})", "date_stamp.x_percent"},
        {R"({"drawing": {"draw_x": [-100001, -80002, 5], "draw_y": [-100001, 0]}})", "drawing.draw_x"},
        {R"({"drawing": {"draw_x": [5, 6], "draw_y": [5, 6]}})", "drawing.draw_x"},
        {R"({"drawing": {"draw_x": [-100001, 7], "draw_y": [-100001, 0]}})", "drawing.draw_x"},
        {R"({"drawing": {"draw_x": [-100001, -80002, 1.5], "draw_y": [-100001, 0, 1]}})", "drawing.draw_x"},
        {R"({"crop": 5})", "crop"},
        {R"([1, 2])", "the settings must be"},
        {R"({"date_stamp": )", "not a JSON document"},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh settings with one marked field. After the failed read that
        // field must still read "kept".
        EditorSettings s;
        s.date.text = QStringLiteral("kept");
        ShapeList shapes;
        QString error;
        EXPECT_FALSE(settings_from_json(QByteArray(c.json), s, shapes, &error)) << c.json;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.key))) << c.json << " -> " << error.toStdString();
        EXPECT_EQ(s.date.text, QStringLiteral("kept")) << c.json;
    }
}

TEST(SettingsFile, AcceptsNumbersEitherWayAndKeepsUnreadableTexts)
{
    EditorSettings s;
    ShapeList shapes;
    QString error;
    // font_size arrives as a JSON number and is stored as the text "48". x_percent 79 becomes the
    // fraction 0.79. shadow_offset "abc" is accepted and kept unread.
    const QByteArray json = R"({
        "date_stamp": {"font_size": 48, "shadow_offset": "abc", "x_percent": 79},
        "picture_watermark": {"scale_width": 0.5},
        "drawing": {"enabled": true, "draw_x": [-100001, -80002, 10], "draw_y": [-100001, 255, 20]}
    })";
    ASSERT_TRUE(settings_from_json(json, s, shapes, &error)) << error.toStdString();
    EXPECT_EQ(s.date.font_size, QStringLiteral("48"));
    EXPECT_EQ(s.date.shadow_offset, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(s.date.x, 0.79);
    EXPECT_EQ(s.logo.scale_x, QStringLiteral("0.5"));
    EXPECT_EQ(shapes.size(), 3u);  // a line still missing its end point is a valid list
    EXPECT_EQ(s.text.char_height, QStringLiteral("70"));  // keys left out keep their defaults
}

}  // namespace
}  // namespace lumtrex
