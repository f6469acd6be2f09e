// The editor window opened on files: the picture list, the stamp text, the
// handlers that keep the settings valid, the placement grid and the render
// after a change.
#include "tests/editor/window/editor_window_fixture.h"

#include "editor/editor_pictures.h"
#include "editor/placement_grid.h"
#include "editor/window/key_filter.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tiff_codec.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

namespace lumtrex::test {
namespace {

using EditorWindow = EditorWindowFixture;

// The selection mixes a JPEG, a text file, a PNG and a TIFF. The expected rows are the three
// pictures in selection order, with the text file's slot closed up. The name column drops only the
// last extension ("photo.2006.jpg" gives "photo.2006"). The size column repeats the "1KB" passed
// in with each file, not a measured size. The time column is the EXIF DateTime with its colons in
// the date turned to dashes.
TEST_F(EditorWindow, OpensOnThePicturesOfTheSelectionOnly)
{
    QByteArray bytes;
    // One buffer is reused: the PNG bytes are written to disk before the TIFF encoding fills the
    // buffer again.
    ASSERT_TRUE(encode_png(photo_like(20, 10), bytes));
    ASSERT_TRUE(write_all(file(QStringLiteral("a.png")), bytes));
    ASSERT_TRUE(encode_tiff(photo_like(20, 10), bytes));
    ASSERT_TRUE(write_all(file(QStringLiteral("b.tiff")), bytes));
    ASSERT_TRUE(write_all(file(QStringLiteral("notes.txt")), "text"));
    const QString jpg = jpeg(QStringLiteral("photo.2006.jpg"), 160, 120, "2006:05:13 10:20:30");
    // The text file is second in the list, so rows 1 and 2 being PNG and TIFF shows that no empty
    // row is left for it.
    ASSERT_TRUE(open({jpg, file(QStringLiteral("notes.txt")), file(QStringLiteral("a.png")), file(QStringLiteral("b.tiff"))}));

    // PNG and TIFF join the list like JPEG; the text file stays out.
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(w->list()->topLevelItem(1)->text(Tbatpic::TypeColumn), QStringLiteral("PNG格式"));
    EXPECT_EQ(w->list()->topLevelItem(2)->text(Tbatpic::TypeColumn), QStringLiteral("TIFF格式"));
    const QTreeWidgetItem* row = w->list()->topLevelItem(0);
    EXPECT_EQ(row->text(Tbatpic::NameColumn), QStringLiteral("photo.2006"));
    EXPECT_EQ(row->text(Tbatpic::TypeColumn), QStringLiteral("JPG格式"));
    EXPECT_EQ(row->text(Tbatpic::SizeColumn), QStringLiteral("1KB"));
    EXPECT_EQ(row->text(Tbatpic::TimeColumn), QStringLiteral("2006-05-13 10:20:30"));
    EXPECT_EQ(row->text(Tbatpic::PathColumn), jpg);
    EXPECT_EQ(w->source_picture().width(), 160);
    EXPECT_EQ(w->work_bmp().width(), 160);  // rendered once at opening
    EXPECT_EQ(w->windowTitle(), QStringLiteral("图像编辑"));
    // A 160 x 120 picture is expected to fit the canvas and open at actual size. The failure
    // message prints the canvas size so a smaller-than-expected canvas can be seen.
    EXPECT_EQ(w->canvas()->view_mode(), PreviewCanvas::ActualSize) << w->canvas()->canvas_size().width() << "x" << w->canvas()->canvas_size().height();
}

TEST_F(EditorWindow, RefusesASelectionWithoutPictures)
{
    ASSERT_TRUE(write_all(file(QStringLiteral("notes.txt")), "text"));
    // With no picture left in the selection, FormActivate returns false and exactly one message is
    // shown.
    EXPECT_FALSE(open({file(QStringLiteral("notes.txt"))}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("没有选中图像文件，图像编辑功能只能用于图像文件！")});
}

TEST_F(EditorWindow, LargePictureOpensFitted)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("big.jpg"), 2000, 1500)}));
    // At 2000 x 1500 the picture is larger than the canvas, so it opens in fit mode, unlike the
    // 160 x 120 picture above.
    EXPECT_EQ(w->canvas()->view_mode(), PreviewCanvas::Fit);
}

TEST_F(EditorWindow, StampTextFollowsThePhotoTimeInTheChosenFormat)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 160, 120, "2006:05:03 10:20:30")}));
    // The memo starts out with the photo's EXIF time in the default dashed format.
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("2006-05-03 10:20:30"));
    check("CheckBox6", false);
    find<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("yyyy年m月d日"));
    // Once CheckBox6 is cleared and this format is chosen, the time of day is gone. Month and day
    // are not padded (5 and 3, not 05 and 03), and a trailing space is kept. The settings take the
    // memo's text exactly.
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("2006年5月3日 "));
    EXPECT_EQ(w->settings().date.text, QStringLiteral("2006年5月3日 "));
}

TEST_F(EditorWindow, UniformTimeKeepsTheTypedStampAcrossRows)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 100, 80, "2006:05:03 10:20:30"),
                      jpeg(QStringLiteral("b.jpg"), 100, 80, "2007:01:02 03:04:05")}));
    // With RadioButton2 chosen, the typed text must survive a change of selected row.
    find<QRadioButton>("RadioButton2")->setChecked(true);
    find<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("typed"));
    w->list()->topLevelItem(0)->setSelected(false);
    w->list()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("typed"));
    find<QRadioButton>("RadioButton1")->setChecked(true);
    // Row 1 is already selected, so it is deselected and selected again to fire the selection
    // change once more, now with RadioButton1 chosen. The memo then takes row 1's own EXIF time.
    w->list()->topLevelItem(1)->setSelected(false);
    w->list()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("2007-01-02 03:04:05"));
}

TEST_F(EditorWindow, HandlersReplaceInvalidNumbers)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    // Each case gives the field, the text typed, the text the field shows after its handler, and
    // the single message expected.
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
        const char* message;  // nullptr: none
    };
    // Worked values: "300" in Edit3 becomes 100 and "-999" in Edit5 becomes -255, and the sliders
    // follow (checked below). LabeledEdit10 is pulled up from 0 to 8 and down from 30 to 20. Empty
    // or non-numeric text is replaced, sometimes with a message and sometimes silently.
    const Case cases[] = {
        {"Edit_x", "abc", "90", "位置只能是数字！"},
        {"edit_y2", "", "90", "位置只能是数字！"},
        {"Edit3", "300", "100", nullptr},
        {"Edit5", "-999", "-255", nullptr},
        {"font_size1", "x", "35", "字体大小只能是数字！"},
        {"font_ang", "x", "35", "字体大小只能是数字！"},
        {"LabeledEdit1", "", "35", "行距大小只能是数字！"},
        {"LabeledEdit8", "z", "1", "比例只能是数字！"},
        {"LabeledEdit9", "7", "1", nullptr},
        {"LabeledEdit10", "0", "8", nullptr},
        {"LabeledEdit10", "30", "20", nullptr},
        {"LabeledEdit11", "0", "1", nullptr},
        {"LabeledEdit16", "", "8", nullptr},
        {"LabeledEdit17", "-", "0", nullptr},
        {"LabeledEdit6", "90", "80.0", nullptr},  // left beyond right takes right's text
        {"LabeledEdit3", "x", "100", "位置只能是数字！"},
    };
    for (const Case& c : cases) {
        // Cleared per case so each case is checked against its own messages only.
        prompt.shown.clear();
        set_text(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(text(c.edit), QString::fromUtf8(c.shown)) << c.edit << " " << c.typed;
        if (c.message)
            EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(c.message)}) << c.edit;
        else
            EXPECT_TRUE(prompt.shown.isEmpty()) << c.edit;
    }
    // Edit3's clamped 100 reached TrackBar2, and Edit5's -255 reached TrackBar4, so each edit
    // drives its slider.
    EXPECT_EQ(find<QSlider>("TrackBar2")->value(), 100);
    EXPECT_EQ(find<QSlider>("TrackBar4")->value(), -255);
    // Edit_x's replacement "90" is stored as 0.9: positions are kept as fractions, not percents.
    EXPECT_DOUBLE_EQ(w->settings().date.x, 0.9);
}

TEST_F(EditorWindow, TypingFiltersDropOtherCharacters)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    QLineEdit* size = find<QLineEdit>("font_size");
    // Key presses go through the field's filter. font_size drops the letter, the minus and the
    // dot, so only "4" is added to the existing "35".
    QTest::keyClicks(size, QStringLiteral("a-.4"));
    EXPECT_EQ(size->text(), QStringLiteral("354"));
    QLineEdit* x1 = find<QLineEdit>("edit_x1");
    // edit_x1 keeps the dot but drops the minus and the letter, so ".5" is added to the existing
    // "10".
    QTest::keyClicks(x1, QStringLiteral("-x.5"));
    EXPECT_EQ(x1->text(), QStringLiteral("10.5"));
    QLineEdit* x = find<QLineEdit>("Edit_y");
    QTest::keyClicks(x, QStringLiteral("e.5"));
    EXPECT_EQ(x->text(), QStringLiteral("39.5"));
    // A key other than a digit passes only when it is listed in the first argument. A digit from
    // another script is refused even with an empty list.
    EXPECT_TRUE(KeyFilter::allows(QStringLiteral("-."), QStringLiteral("-")));
    EXPECT_FALSE(KeyFilter::allows(QString(), QStringLiteral("-")));
    EXPECT_FALSE(KeyFilter::allows(QString(), QStringLiteral("٣")));  // digits of other scripts
    EXPECT_TRUE(prompt.shown.isEmpty());
    // Pasted letters reach the field; the render then uses its fallback.
    size->setText(QStringLiteral("abc"));
    // setText sends no key events, so the filter is bypassed. The settings hold the raw text, not
    // a parsed number.
    EXPECT_EQ(w->settings().date.font_size, QStringLiteral("abc"));
}

TEST_F(EditorWindow, GlowAndShadowExcludeEachOther)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    // CheckBox14 is on by default. The boxes are clicked rather than set so their click handlers
    // run.
    ASSERT_TRUE(find<QCheckBox>("CheckBox14")->isChecked());
    find<QCheckBox>("CheckBox29")->click();
    EXPECT_FALSE(find<QCheckBox>("CheckBox14")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox29")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("Edit11")->isEnabled());
    // Turning on CheckBox29 enables Edit11 and disables Edit2; turning on CheckBox14 again clears
    // CheckBox29 and disables Edit11.
    EXPECT_FALSE(find<QLineEdit>("Edit2")->isEnabled());
    find<QCheckBox>("CheckBox14")->click();
    EXPECT_FALSE(find<QCheckBox>("CheckBox29")->isChecked());
    EXPECT_FALSE(find<QLineEdit>("Edit11")->isEnabled());
}

TEST_F(EditorWindow, GridPlacesTheWatermarkBottomRight)
{
    // A 200 x 40 watermark on a 1000 x 800 picture.
    QByteArray bmp;
    ASSERT_TRUE(encode_bmp(pattern(200, 40, PixelFormat::Bit24), bmp));
    ASSERT_TRUE(write_all(file(QStringLiteral("logo.bmp")), bmp));
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 1000, 800)}));
    w->load_logo(LogoTab::LogoBox, file(QStringLiteral("logo.bmp")));
    QWidget* cell = find<QWidget>("Shape33");
    EXPECT_EQ(cell->toolTip(), QStringLiteral("右下"));
    // The cell reacts to the mouse release, so a release alone is sent.
    QTest::mouseRelease(cell, Qt::LeftButton);
    // For a 200 x 40 logo on 1000 x 800, the expected 79 and 94 are each one below (1000 − 200) /
    // 1000 = 80% and (800 − 40) / 800 = 95%.
    EXPECT_EQ(text("edit_x2"), QStringLiteral("79"));
    EXPECT_EQ(text("edit_y2"), QStringLiteral("94"));
    EXPECT_DOUBLE_EQ(w->settings().logo.x, 0.79);
    // The stamp's cell uses the size of its first line as the last render measured it.
    check("CheckBox1");
    // The returned bitmap is discarded; the call makes a render with the stamp switched on run
    // before stamp_size is read.
    w->work_bmp();
    const StampSize s = w->stamp_size();
    ASSERT_GT(s.width, 0);
    QTest::mouseRelease(find<QWidget>("Shape10"), Qt::LeftButton);
    // The expected text comes from the same grid_place and percent_text, so this checks that the
    // cell uses the measured stamp size, not the arithmetic itself.
    EXPECT_EQ(text("Edit_x"), percent_text(*grid_place(GridCell::BottomRight, 1000, 800, s.width, s.height).x));
}

TEST_F(EditorWindow, EveryChangeRendersAgain)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    const Bitmap before = w->work_bmp();
    // With no effect switched on, the rendered bitmap equals the source picture.
    EXPECT_EQ(before, w->source_picture());
    check("light_check");
    find<QSlider>("TrackBar2")->setValue(40);
    // The slider drives Edit3 as well as the reverse shown in the table test above.
    EXPECT_EQ(text("Edit3"), QStringLiteral("40"));
    const Bitmap after = w->work_bmp();
    EXPECT_NE(after, before);
    EXPECT_GT(after.pixel(5, 5).r, before.pixel(5, 5).r);
    // The stored watermark is remembered for the next run.
    QByteArray bmp;
    ASSERT_TRUE(encode_bmp(pattern(30, 20, PixelFormat::Bit24), bmp));
    ASSERT_TRUE(write_all(file(QStringLiteral("logo.bmp")), bmp));
    w->load_logo(LogoTab::LogoBox, file(QStringLiteral("logo.bmp")));
    // A second window on the same host reads the same settings file. The logo path stored by
    // load_logo must therefore already be saved.
    Tbatpic again(host);
    EXPECT_EQ(again.settings().logo.logo_file, file(QStringLiteral("logo.bmp")));
}

TEST_F(EditorWindow, RenderOfTheNewestSettingsOnlyIsShown)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 800, 600)}));
    check("light_check");
    QSlider* t = find<QSlider>("TrackBar2");
    // Thirty value changes in a row can each ask for a render.
    for (int v = 1; v <= 30; ++v)
        t->setValue(v);
    const Bitmap shown = w->work_bmp();
    EditorSettings s = w->settings();
    // The expected bitmap is a direct, synchronous render of the final settings with no shapes.
    // Any older render left on screen would differ from it.
    const RenderResult direct = uppic(w->source_picture(), 24, s, ShapeList(), sample_pictures(), EditorTab::DateStamp);
    EXPECT_EQ(shown, direct.picture);
}

}  // namespace
}  // namespace lumtrex::test
