// The movie-stills window over clips the test encodes: which files it lists,
// the display size it keeps, and a run started from its buttons.
#include "imaging/codecs/bmp_codec.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"
#include "tests/support/video_fixture.h"
#include "tools/animation/window/movie_stills_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace lumtrex {
namespace {

// Each test gets a fresh window built in SetUp over host callbacks that write into the fields
// below, so a test sets selection before FormActivate and reads kept, refreshed and prompt
// afterwards.
class MovieStillsWindowTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    RecordingPrompt prompt;
    QStringList selection;
    QStringList kept;
    int refreshed = 0;
    std::unique_ptr<MovieStillsWindow> w;

    void SetUp() override
    {
        MovieStillsHost h;
        // The window asks the host for the selection through this callback, so tests assign
        // selection before calling FormActivate.
        h.selected_paths = [this] { return selection; };
        // The size text is the upper-cased file name rather than a real size, which is why a row's
        // second column reads CLIP.ONE.AVI for clip.one.avi.
        h.size_text = [](const QString& path) { return QFileInfo(path).fileName().toUpper(); };
        // Records the paths the window keeps after dropping non-movies; it stays empty when no
        // movie is found.
        h.keep_selected = [this](const QStringList& keep) { kept = keep; };
        h.close_preview_media = [] {};
        // Counts refresh calls so a finished run can be checked to refresh exactly once.
        h.refresh = [this] { ++refreshed; };
        h.gif_palette = [] { return GifPalette::Adaptive; };
        w = std::make_unique<MovieStillsWindow>(prompt, h);
    }
    // Encodes a real clip into the temp dir: names ending in .mpg get an MPEG-1 stream in an mpeg
    // container, all others MJPEG in AVI, and frame i has red i*5 reduced modulo 256 by the cast.
    // A failed encode marks the test failed, but the path is still returned.
    QString clip(const QString& name, int frames, int width = 32, int height = 24)
    {
        const QString path = tmp.file(name);
        const bool mpeg = name.endsWith(QLatin1String(".mpg"));
        EXPECT_TRUE(test::write_test_video(path, mpeg ? "mpeg" : "avi", mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MJPEG,
                                           width, height, frames, [](int i) {
                                               return Rgb{std::uint8_t(i * 5), 100, 50};
                                           }));
        return path;
    }
    QLineEdit* edit(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QTreeWidget* list() { return w->findChild<QTreeWidget*>(QStringLiteral("ListView1")); }
    // The window must be exposed and pending events processed before Panel1 has its laid-out size,
    // which the display-size checks compare against; the ASSERT only returns from this helper, not
    // from the test.
    void show()
    {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();
    }
};

TEST_F(MovieStillsWindowTest, NoMovieAmongTheSelection)
{
    // The jpg paths are never created; the selection holds no movie names, so activation fails
    // with the no-movie message and nothing is kept or listed.
    selection = {tmp.file(QStringLiteral("a.jpg")), tmp.file(QStringLiteral("b.jpg"))};
    EXPECT_FALSE(w->FormActivate());
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kNoMovieText)});
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

TEST_F(MovieStillsWindowTest, ListsTheMoviesAndOpensTheFirst)
{
    const QString a = clip(QStringLiteral("clip.one.avi"), 40);
    const QString b = clip(QStringLiteral("b.mpg"), 12);
    // x.jpg is dropped from both the kept list and the list view, leaving the two clips in
    // selection order.
    selection = {tmp.file(QStringLiteral("x.jpg")), a, b};
    ASSERT_TRUE(w->FormActivate());
    EXPECT_EQ(kept, (QStringList{a, b}));
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = list()->topLevelItem(0);
    // The first column is the file name without its last extension, the third the extension
    // upper-cased, the fourth the full path.
    EXPECT_EQ(row->text(0), QStringLiteral("clip.one"));
    EXPECT_EQ(row->text(1), QStringLiteral("CLIP.ONE.AVI"));
    EXPECT_EQ(row->text(2), QStringLiteral("AVI"));
    EXPECT_EQ(row->text(3), a);
    EXPECT_EQ(list()->headerItem()->text(3), QStringLiteral("路径"));
    // The first pair of fields hold 0 and the clip's 40 frames; the size fields start at the 32 by
    // 24 clip size, with the height field disabled because it follows the width.
    EXPECT_EQ(edit("LabeledEdit7")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("LabeledEdit8")->text(), QStringLiteral("40"));
    EXPECT_EQ(edit("LabeledEdit2")->text(), QStringLiteral("32"));
    EXPECT_EQ(edit("LabeledEdit3")->text(), QStringLiteral("24"));
    EXPECT_FALSE(edit("LabeledEdit3")->isEnabled());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// The fields always hold the display's size: typed too large, they fall back to
// the largest size of the movie's shape that the display area holds.
TEST_F(MovieStillsWindowTest, WidthBeyondTheDisplayFallsBack)
{
    selection = {clip(QStringLiteral("clip.avi"), 10)};
    ASSERT_TRUE(w->FormActivate());
    show();
    // Typing 64 into the width sets the height from the 32:24 shape: 64 * 24 / 32 = 48.
    edit("LabeledEdit2")->setText(QStringLiteral("64"));
    EXPECT_EQ(edit("LabeledEdit3")->text(), QStringLiteral("48"));
    EXPECT_EQ(w->display_size(), QSize(64, 48));
    edit("LabeledEdit2")->setText(QStringLiteral("50000"));
    const QSize d = w->display_size();
    EXPECT_LT(d.width(), 50000);
    EXPECT_EQ(edit("LabeledEdit2")->text(), QString::number(d.width()));
    EXPECT_EQ(edit("LabeledEdit3")->text(), QString::number(d.height()));
    // Integer sizes make the ratio only close to 24 / 32 = 0.75, hence the tolerance; one side
    // meets the panel edge because the size is the largest fit.
    EXPECT_NEAR(double(d.height()) / d.width(), 0.75, 0.01);
    const QWidget* panel1 = w->findChild<QWidget*>(QStringLiteral("Panel1"));
    EXPECT_TRUE(d.width() == panel1->width() || d.height() == panel1->height());
}

TEST_F(MovieStillsWindowTest, SheetFromTheButton)
{
    selection = {clip(QStringLiteral("clip.avi"), 100)};
    ASSERT_TRUE(w->FormActivate());
    show();
    // Width 16 on a 32 by 24 clip gives height 16 * 24 / 32 = 12, so the sheet below is 16 * 5 +
    // 30 * 4 = 200 wide and 12 * 5 + 30 * 4 = 180 high.
    edit("LabeledEdit2")->setText(QStringLiteral("16"));
    const QString out = tmp.file(QStringLiteral("out"));
    QDir().mkpath(out);
    // The queued text answers the window's folder question, so the run writes into out; the prompt
    // then shows that question and the done message, in that order.
    prompt.texts.push_back(out);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("请选择保存影片截图的目录"), QString::fromUtf8(kStillsDoneText)}));
    // The sheet is named after the movie's full file name plus .bmp.
    const ImageResult sheet = decode_bmp(test::read_all(out + QStringLiteral("/clip.avi.bmp")));
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.bitmap.width(), 16 * 5 + 30 * 4);
    EXPECT_EQ(sheet.bitmap.height(), 12 * 5 + 30 * 4);
    // A finished run refreshes the host once and hides the window.
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(w->isVisible());
}

// Too short a range for a sequence: nothing is asked, nothing written.
TEST_F(MovieStillsWindowTest, SequenceTooShortDoesNothing)
{
    selection = {clip(QStringLiteral("clip.avi"), 40)};
    ASSERT_TRUE(w->FormActivate());
    show();
    edit("LabeledEdit7")->setText(QStringLiteral("0"));
    edit("LabeledEdit8")->setText(QStringLiteral("29"));
    // With these three values the run stops before any prompt, so no folder is asked for and the
    // window stays shown.
    edit("LabeledEdit1")->setText(QStringLiteral("30"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(w->isVisible());
}

// A movie smaller than the display area keeps its natural size when the window
// comes up; it is not blown up to the area.
TEST_F(MovieStillsWindowTest, SmallMovieKeepsItsNaturalSize)
{
    selection = {clip(QStringLiteral("clip.avi"), 10, 320, 240)};
    ASSERT_TRUE(w->FormActivate());
    show();
    const QWidget* panel1 = w->findChild<QWidget*>(QStringLiteral("Panel1"));
    // These preconditions guard the check: the natural size can only be told apart from a fit when
    // the panel is larger in both directions.
    ASSERT_GT(panel1->width(), 320);
    ASSERT_GT(panel1->height(), 240);
    EXPECT_EQ(w->display_size(), QSize(320, 240));
    EXPECT_EQ(edit("LabeledEdit2")->text(), QStringLiteral("320"));
    EXPECT_EQ(edit("LabeledEdit3")->text(), QStringLiteral("240"));
    // A resize of the window still fits the display to the area.
    w->resize(w->width() + 200, w->height() + 100);
    // Processing events lets the window refit to the grown area, so the width now exceeds the
    // natural 320.
    QCoreApplication::processEvents();
    EXPECT_GT(w->display_size().width(), 320);
}

// The size typed is used for every movie of a run, not the first movie's own.
TEST_F(MovieStillsWindowTest, TypedSizeHoldsForEveryMovie)
{
    const QString a = clip(QStringLiteral("a.avi"), 40, 320, 240);
    // Both clips have a 4:3 shape but different sizes, so the 128 by 96 typed size must reach b as
    // well as a.
    const QString b = clip(QStringLiteral("b.mpg"), 40, 64, 48);
    selection = {a, b};
    ASSERT_TRUE(w->FormActivate());
    show();
    edit("LabeledEdit2")->setText(QStringLiteral("128"));
    ASSERT_EQ(edit("LabeledEdit3")->text(), QStringLiteral("96"));
    const QString out = tmp.file(QStringLiteral("out"));
    QDir().mkpath(out);
    prompt.texts.push_back(out);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    for (const char* name : {"/a.avi.bmp", "/b.mpg.bmp"}) {
        SCOPED_TRACE(name);
        const ImageResult sheet = decode_bmp(test::read_all(out + QString::fromLatin1(name)));
        ASSERT_TRUE(sheet.ok());
        // Each sheet is 128 * 5 + 30 * 4 = 760 by 96 * 5 + 30 * 4 = 600, the same for both movies.
        EXPECT_EQ(sheet.bitmap.width(), 128 * 5 + 30 * 4);
        EXPECT_EQ(sheet.bitmap.height(), 96 * 5 + 30 * 4);
    }
}

}  // namespace
}  // namespace lumtrex
