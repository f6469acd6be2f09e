// Typing and the keyboard in the editor: the space bar in text fields, numbers
// checked when their field is left or Enter is pressed, Esc; and what each
// picture opens with: its view, its pixel crop, a preset's preview.
#include "tests/editor/window/editor_window_fixture.h"

#include "editor/editor_pictures.h"
#include "editor/settings_file.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"
#include "imaging/codecs/loader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

namespace lumtrex::test {
namespace {

using EditorInput = EditorWindowFixture;

// Types `text` into an edit as a user would, replacing what it held.
void type_into(QLineEdit* e, const QString& text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void leave(QWidget* e)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

TEST_F(EditorInput, SpaceTypesInTextFieldsAndPansElsewhere)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    auto* memo = find<QPlainTextEdit>("Memo2");
    memo->clear();
    QTest::keyClicks(memo, QStringLiteral("Lumtrex a 2024"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Lumtrex a 2024"));
    find<QPlainTextEdit>("Memo1")->moveCursor(QTextCursor::End);
    QTest::keyClicks(find<QPlainTextEdit>("Memo1"), QStringLiteral(" x"));
    EXPECT_TRUE(find<QPlainTextEdit>("Memo1")->toPlainText().endsWith(QStringLiteral(" x")));
    EXPECT_NE(w->canvas()->paint_box()->cursor().shape(), Qt::SizeAllCursor);

    // On the picture list the space bar still pans while held.
    QTest::keyPress(w->list(), Qt::Key_Space);
    EXPECT_EQ(w->canvas()->paint_box()->cursor().shape(), Qt::SizeAllCursor);
    QTest::keyRelease(w->list(), Qt::Key_Space);
    EXPECT_EQ(w->canvas()->paint_box()->cursor().shape(), Qt::ArrowCursor);
}

// Digit by digit, nothing is checked; on Enter or on leaving the field the
// rules and messages of each field apply as before.
TEST_F(EditorInput, NumbersAreCheckedWhenTheFieldIsLeft)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 160, 120)}));
    const QString pixel_text = QStringLiteral("像素只能是数字而且不能超出图片范围！");
    struct Case {
        const char* edit;
        const char* typed;
        bool enter;           // else the field is left
        const char* shown;    // after Enter or leaving
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"LabeledEdit3", "90", true, "90", nullptr},     // crop right percent
        {"LabeledEdit6", "9", false, "9", nullptr},      // crop left percent
        {"LabeledEdit6", "95", false, "90", nullptr},    // beyond right: right's text, as before
        {"Edit_x", "", false, "90", "位置只能是数字！"},
        {"Edit_x", "45", true, "45", nullptr},
        {"edit_y1", "7.5", false, "7.5", nullptr},
        {"font_size2", "120", true, "120", nullptr},
        {"Edit3", "-75", false, "-75", nullptr},         // brightness
        {"Edit3", "300", false, "100", nullptr},
        {"LabeledEdit14", "150", false, "150", nullptr}, // pixel right within 160
        {"LabeledEdit14", "99999", false, "150", "像素只能是数字而且不能超出图片范围！"},
        {"LabeledEdit15", "121", true, "96", "像素只能是数字而且不能超出图片范围！"},
    };
    for (const Case& c : cases) {
        if (std::string(c.edit) == "LabeledEdit14")
            find<QRadioButton>("RadioButton14")->setChecked(true);  // the pixel fields take typing
        QLineEdit* e = find<QLineEdit>(c.edit);
        // Another field of the page keeps its text while this one is typed into.
        const QString partner_before = text(std::string(c.edit) == "LabeledEdit6" ? "LabeledEdit3" : "LabeledEdit6");
        prompt.shown.clear();
        type_into(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.typed)) << c.edit << " while typing";
        EXPECT_TRUE(prompt.shown.isEmpty()) << c.edit << " while typing";
        EXPECT_EQ(text(std::string(c.edit) == "LabeledEdit6" ? "LabeledEdit3" : "LabeledEdit6"), partner_before);
        if (c.enter)
            QTest::keyClick(e, Qt::Key_Return);
        else
            leave(e);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << c.edit << " " << c.typed;
        if (c.message)
            EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(c.message)}) << c.edit;
        else
            EXPECT_TRUE(prompt.shown.isEmpty()) << c.edit << " " << prompt.shown.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_DOUBLE_EQ(w->settings().date.x, 0.45);
    EXPECT_DOUBLE_EQ(w->settings().crop.right, 90);
    // Enter in a field presses no button of the window (the frame list's "刷新" would empty it).
    QLineEdit* left = find<QLineEdit>("LabeledEdit18");
    find<QComboBox>("ComboBox2")->addItem(QStringLiteral("kept"));
    type_into(left, QStringLiteral("3"));
    QTest::keyClick(left, Qt::Key_Return);
    EXPECT_EQ(find<QComboBox>("ComboBox2")->count(), 1);
    EXPECT_EQ(find<QSlider>("TrackBar2")->value(), 100);
    EXPECT_EQ(w->settings().text.char_height, QStringLiteral("120"));
}

// A run started by Alt+A while a number is being typed takes the number first.
TEST_F(EditorInput, ARunTakesTheNumberBeingTyped)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 160, 120)}));
    check("light_check");
    type_into(find<QLineEdit>("Edit3"), QStringLiteral("300"));
    QTest::keyClick(find<QLineEdit>("Edit3"), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(text("Edit3"), QStringLiteral("100"));
    EXPECT_EQ(rows(), 0);
}

TEST_F(EditorInput, EscClosesOnlyWhenNoRunIsGoing)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg")), jpeg(QStringLiteral("b.jpg"))}));
    check("light_check");
    // Esc pressed while the run saves its first picture: the run goes on to the end.
    QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    click("BitBtn1");  // "全部处理[A]", after its question
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jpg_*")}, QDir::Files).size(), 2);

    // With no run going, Esc closes.
    ASSERT_TRUE(open({jpeg(QStringLiteral("c.jpg"))}));
    ASSERT_TRUE(w->isVisible());
    QTest::keyClick(w->list(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// The preview shows a loaded preset at once, its stamp with the time of the
// picture shown (not the text the preset was saved with).
TEST_F(EditorInput, LoadedSettingsShowInThePreviewAtOnce)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 160, 120, "2006:05:03 10:20:30")}));
    const QImage before = w->canvas()->rendered();
    EditorSettings s;
    s.colour.negative = true;
    s.date.enabled = true;
    s.date.text = QStringLiteral("1999-01-02 03:04:05");
    const QString preset = tmp.file(QStringLiteral("negative.json"));
    ASSERT_TRUE(write_all(preset, settings_to_json(s, ShapeList())));
    prompt.texts.push_back(preset);
    click("LoadSettings");
    w->worker()->wait_idle();
    const QImage after = w->canvas()->rendered();
    ASSERT_EQ(after.size(), before.size());
    const QRgb a = before.pixel(10, 10), b = after.pixel(10, 10);
    EXPECT_EQ(qRed(b), 255 - qRed(a));
    EXPECT_EQ(qGreen(b), 255 - qGreen(a));
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("2006-05-03 10:20:30"));
    const EditorSettings shown = w->settings();
    const RenderResult direct = uppic(w->source_picture(), 24, shown, ShapeList(), sample_pictures(), EditorTab::DateStamp);
    EXPECT_EQ(w->work_bmp(), direct.picture);
}

// After a small picture shown at its own size, a large one opens fitted; a
// small one after it keeps the fitted view, as the mode is kept.
TEST_F(EditorInput, ALargePictureOpensFittedAfterASmallOne)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("small.jpg"), 100, 80), jpeg(QStringLiteral("big.jpg"), 1600, 1200),
                      jpeg(QStringLiteral("small2.jpg"), 120, 90)}));
    ASSERT_EQ(w->canvas()->view_mode(), PreviewCanvas::ActualSize);
    struct Case {
        int row;
        PreviewCanvas::ViewMode mode;
    };
    for (const Case c : {Case{1, PreviewCanvas::Fit}, Case{2, PreviewCanvas::Fit}}) {
        w->list()->clearSelection();
        w->list()->topLevelItem(c.row)->setSelected(true);
        w->worker()->wait_idle();
        EXPECT_EQ(w->canvas()->view_mode(), c.mode) << c.row;
    }
    // Zoomed, a large picture opens fitted too.
    w->list()->clearSelection();
    w->list()->topLevelItem(0)->setSelected(true);
    click("BitBtn5");  // "实际尺寸"
    click("BitBtn7");  // "放大"
    ASSERT_EQ(w->canvas()->view_mode(), PreviewCanvas::Zoom);
    w->list()->clearSelection();
    w->list()->topLevelItem(1)->setSelected(true);
    w->worker()->wait_idle();
    EXPECT_EQ(w->canvas()->view_mode(), PreviewCanvas::Fit);
    EXPECT_LE(w->canvas()->displayed_size().width(), w->canvas()->canvas_size().width());
}

// Pixel-crop defaults follow each picture, in the preview and in a run.
TEST_F(EditorInput, PixelCropDefaultsFollowEachPicture)
{
    const QString small = jpeg(QStringLiteral("small.jpg"), 200, 150), big = jpeg(QStringLiteral("big.jpg"), 1600, 1200);
    ASSERT_TRUE(open({small, big}));
    check("CheckBox28");
    find<QRadioButton>("RadioButton14")->setChecked(true);
    const char* fields[4] = {"LabeledEdit12", "LabeledEdit13", "LabeledEdit14", "LabeledEdit15"};
    const char* small_defaults[4] = {"40", "30", "160", "120"};
    const char* big_defaults[4] = {"320", "240", "1280", "960"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text(fields[i]), QString::fromLatin1(small_defaults[i]));
    w->list()->clearSelection();
    w->list()->topLevelItem(1)->setSelected(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text(fields[i]), QString::fromLatin1(big_defaults[i])) << fields[i];
    // A run crops each picture to its own defaults.
    click("BitBtn1");
    ASSERT_EQ(rows(), 0);
    const QStringList out = QDir(folder).entryList({QStringLiteral("*.jpg_*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(load_tool_picture(folder + QLatin1Char('/') + out[0]).bitmap.width(), 960);   // big
    EXPECT_EQ(load_tool_picture(folder + QLatin1Char('/') + out[1]).bitmap.width(), 120);   // small
}

// A value the user set stays for the next picture while it fits that picture.
TEST_F(EditorInput, PixelCropSetByTheUserStaysWhileItFits)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 200, 150), jpeg(QStringLiteral("b.jpg"), 1600, 1200)}));
    find<QRadioButton>("RadioButton14")->setChecked(true);
    set_text("LabeledEdit14", QStringLiteral("150"));
    w->list()->clearSelection();
    w->list()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(text("LabeledEdit14"), QStringLiteral("150"));
    EXPECT_EQ(text("LabeledEdit12"), QStringLiteral("40"));
}

// Positions and crop percentages a drag or the grid writes show whole.
TEST_F(EditorInput, NumberFieldsShowTheirWholeValue)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    for (const char* name : {"Edit_x", "edit_y1", "edit_x2", "LabeledEdit6", "LabeledEdit2"}) {
        QLineEdit* e = find<QLineEdit>(name);
        const QString v = QStringLiteral("29.4931506849315");
        EXPECT_LE(e->fontMetrics().horizontalAdvance(v) + 8, e->width()) << name << " width " << e->width();
    }
}

// While a slider is held over a large picture the preview shows quick renders
// at the canvas's size; the exact render replaces them on release.
TEST_F(EditorInput, SliderDragShowsQuickRendersThenTheExactOne)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("big.jpg"), 1600, 1200)}));
    check("light_check");
    w->work_bmp();
    QSlider* t = find<QSlider>("TrackBar2");
    int quick = 0, exact = 0;
    QObject::connect(w->worker(), &RenderWorker::rendered, [&](const std::shared_ptr<RenderOutput>& out) {
        ++(out->preview ? quick : exact);
    });
    t->setSliderDown(true);
    for (int v = 1; v <= 5; ++v) {
        t->setValue(v * 10);
        w->worker()->wait_idle();
        const QSize shown = w->canvas()->rendered().size();
        EXPECT_LE(shown.width(), w->canvas()->canvas_size().width());
        EXPECT_LE(shown.height(), w->canvas()->canvas_size().height());
    }
    EXPECT_EQ(quick, 5);
    EXPECT_EQ(exact, 0);
    EXPECT_EQ(w->canvas()->rendered_size(), QSize(1600, 1200));  // the mapping keeps the picture's size
    t->setSliderDown(false);
    QCoreApplication::processEvents();
    w->worker()->wait_idle();
    EXPECT_EQ(exact, 1);
    EXPECT_EQ(w->canvas()->rendered().size(), QSize(1600, 1200));
    EditorSettings s = w->settings();
    EXPECT_EQ(w->work_bmp(),
              uppic(w->source_picture(), 24, s, ShapeList(), sample_pictures(), EditorTab::DateStamp).picture);
}

}  // namespace
}  // namespace lumtrex::test
