// Presets: the window saves and loads its settings as the JSON file the
// command line's edit reads, and both write the same files from it.
#include "tests/editor/window/editor_window_fixture.h"

#include "editor/date_text.h"
#include "editor/settings_file.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace lumtrex::test {
namespace {

using EditorPreset = EditorWindowFixture;

TEST_F(EditorPreset, WindowBatchAndCommandLineWriteTheSameBytes)
{
    const QStringList pics = {jpeg(QStringLiteral("a.jpg"), 320, 240, "2006:05:03 10:20:30"),
                              jpeg(QStringLiteral("b.jpg"), 200, 260)};
    ASSERT_TRUE(open(pics));
    check("CheckBox1");
    check("CheckBox12");
    find<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("Lumtrex 水印"));
    set_text("font_size2", QStringLiteral("30"));
    check("CheckBox19");
    check("light_check");
    find<QSlider>("TrackBar2")->setValue(25);
    check("CheckBox27");
    check("CheckBox28");
    const QString preset = tmp.file(QStringLiteral("preset.json"));
    prompt.texts.push_back(preset);
    click("SaveSettings");
    ASSERT_TRUE(QFile::exists(preset));

    // A fresh window loads the preset and runs its batch into one folder ...
    const QString win_out = tmp.file(QStringLiteral("win")), cli_out = tmp.file(QStringLiteral("cli"));
    QDir().mkpath(win_out);
    QDir().mkpath(cli_out);
    w = std::make_unique<Tbatpic>(host);
    ASSERT_TRUE(open(pics));
    prompt.texts.push_back(preset);
    click("LoadSettings");
    EXPECT_TRUE(find<QCheckBox>("CheckBox12")->isChecked());
    EXPECT_EQ(text("Edit3"), QStringLiteral("25"));
    prompt.texts.push_back(win_out);
    find<QRadioButton>("RadioButton15")->click();
    click("BitBtn1");
    ASSERT_EQ(rows(), 0);

    // ... and the command line into another.
    QString out, err;
    ASSERT_EQ(run(QStringLiteral(LUMTREX_CLI),
                  QStringList{QStringLiteral("edit"), QStringLiteral("--settings"), preset,
                              QStringLiteral("--save"), QStringLiteral("dir:") + cli_out} + pics,
                  &out, &err),
              0)
        << err.toStdString();
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
        const QByteArray a = read_all(win_out + QLatin1Char('/') + name);
        ASSERT_FALSE(a.isEmpty()) << name.toStdString();
        EXPECT_EQ(a, read_all(cli_out + QLatin1Char('/') + name)) << name.toStdString();
    }
}

TEST_F(EditorPreset, LoadShowsEverySettingOnThePages)
{
    EditorSettings s;
    s.date.enabled = true;
    s.date.date_format = QStringLiteral("yy-m-d");
    s.date.font_size = QStringLiteral("abc");  // kept as typed; the render uses 35
    s.text.glow = true;
    s.text.shadow = false;
    s.logo.mode = BlendMode::Add;
    s.colour.saturation_on = true;
    s.colour.saturation = QStringLiteral("-120");
    s.crop.mode = CropMode::Pixels;
    s.crop.px_left = QStringLiteral("3");
    s.crop.px_top = QStringLiteral("4");
    s.crop.px_right = QStringLiteral("50");
    s.crop.px_bottom = QStringLiteral("40");
    s.border.thickness = QStringLiteral("12");
    const QString preset = tmp.file(QStringLiteral("p.json"));
    ASSERT_TRUE(write_all(preset, settings_to_json(s, ShapeList())));
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    prompt.texts.push_back(preset);
    click("LoadSettings");
    EXPECT_TRUE(prompt.shown == QStringList{QStringLiteral("载入设置…")});
    EditorSettings shown = w->settings();
    // The stamp follows the photo time: its text is this picture's time in the
    // file's format, not the text the file was saved with.
    EXPECT_EQ(shown.date.text, *compose_date_text(w->list()->topLevelItem(0)->text(Tbatpic::TimeColumn),
                                                  QStringLiteral("yy-m-d"), true, true));
    shown.date.text = s.date.text;
    // The pages hold every other value of the file (the face as the system resolves it).
    shown.date.font_face = s.date.font_face;
    shown.text.font_face = s.text.font_face;
    EXPECT_EQ(settings_to_json(shown, ShapeList()), settings_to_json(s, ShapeList()));
    EXPECT_EQ(find<QSlider>("TrackBar4")->value(), -120);

    // A file the command line would refuse is refused here too, and nothing changes.
    ASSERT_TRUE(write_all(preset, QByteArray("{\"crop\": {\"left\": 500}}")));
    prompt.texts.push_back(preset);
    prompt.shown.clear();
    click("LoadSettings");
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_TRUE(prompt.shown[1].contains(QStringLiteral("crop.left"))) << prompt.shown[1].toStdString();
    EXPECT_EQ(text("LabeledEdit12"), QStringLiteral("3"));
}

}  // namespace
}  // namespace lumtrex::test
