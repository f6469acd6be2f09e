// The Flash export window on a real player: opening, the frame range and its
// numbered files, the GIF, the preset sizes, stopping, and bad movies.
#include "imaging/prompt.h"
#include "tests/flash/suite_engine.h"
#include "tests/support/swf_fixture.h"
#include "tests/support/test_support.h"
#include "tools/flash/flash_export.h"
#include "tools/flash/player/flash_player.h"
#include "tools/flash/player/ruffle_player.h"
#include "tools/flash/window/flash_export_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace lumtrex {
namespace {

// The suite's one engine, lent to each window (starting an engine takes seconds).
class Borrowed : public FlashPlayer {
public:
    // Every call is forwarded to a player the wrapper does not own. When the window deletes its
    // Borrowed, the suite's engine stays alive for the next test.
    explicit Borrowed(FlashPlayer& p) : p_(p) {}
    QWidget* widget() override { return p_.widget(); }
    void set_movie(const QString& path) override { p_.set_movie(path); }
    void play() override { p_.play(); }
    void stop() override { p_.stop(); }
    void stop_play() override { p_.stop_play(); }
    void goto_frame(int n) override { p_.goto_frame(n); }
    int total_frames() const override { return p_.total_frames(); }
    int frame_num() const override { return p_.frame_num(); }
    bool playing() const override { return p_.playing(); }
    QImage paint() override { return p_.paint(); }
    QString last_error() const override { return p_.last_error(); }

private:
    // The engine must outlive each window; the suite deletes it only in TearDownTestSuite.
    FlashPlayer& p_;
};

bool shows(const QImage& img, int k)
{
    // Samples the centre of frame k's rectangle at the image's size, allowing 24 per channel.
    const QColor a = img.pixelColor(test::swf_rect(k, img.width(), img.height()).center());
    const QColor b = test::swf_colour(k);
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
           std::abs(a.blue() - b.blue()) <= 24;
}

// The text shown when the window asks for the GIF speed; it comes first in the GIF test's prompt
// list.
const QString kGifPrompt = QString::fromUtf8(kFlashGifPrompt);

class FlashExportWindowTest : public ::testing::Test {
protected:
    // A window on the suite's engine, or on no player at all.
    void make_window(bool with_player = true)
    {
        FlashExportHost h;
        // flash_ok reads the fixture's flag and flash_failed clears it, so a test can see whether
        // the window reported a player that failed to start.
        h.flash_ok = [this] { return flash_ok; };
        h.flash_failed = [this] { flash_ok = false; };
        h.save_options = [] { return SaveOptions{}; };
        std::unique_ptr<FlashPlayer> p;
        // With no engine, or with with_player false, the window gets a null player.
        if (with_player && engine_)
            p = std::make_unique<Borrowed>(*engine_);
        w = std::make_unique<FlashExportWindow>(prompt, h, std::move(p));
    }
    // Opens the movie in a shown window, the player at 160 x 120.
    void open(const QByteArray& movie, const QString& name = QStringLiteral("影片 一.swf"))
    {
        make_window();
        const QString path = dir.file(name);
        test::write_all(path, movie);
        w->show();
        // The window must be exposed before FormShow; the player is sized only after that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->set_flash_path(path);
        ASSERT_TRUE(w->FormShow());
        fit_player(QSize(160, 120));
    }
    void fit_player(QSize want)
    {
        // Changes the window by the difference between the wanted and current player size.
        // QTRY_COMPARE then waits for the layout to give the player exactly that size.
        const QSize now = engine_->widget()->size();
        w->resize(w->size() + want - now);
        QTRY_COMPARE(engine_->widget()->size(), want);
    }
    QLineEdit* edit(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Only files starting with "out", sorted by name, so the movie file itself is never counted.
    QStringList files() { return QDir(dir.path()).entryList({QStringLiteral("out*")}, QDir::Files, QDir::Name); }

    test::TempDir dir;
    RecordingPrompt prompt;
    bool flash_ok = true;
    std::unique_ptr<FlashExportWindow> w;
    static inline RufflePlayer* engine_ = nullptr;
    static inline QString why_;
};

// Opening, which needs no running engine.
using FlashExportWindowOpening = FlashExportWindowTest;

// Everything else plays movies: skipped where the web engine cannot run.
class FlashExportWindowRun : public FlashExportWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // Started once for this suite only. The opening tests never start an engine and pass
        // with_player false.
        engine_ = test::start_suite_engine(why_, false);
    }
    static void TearDownTestSuite()
    {
        delete engine_;
        engine_ = nullptr;
    }
    void SetUp() override
    {
        if (!engine_)
            GTEST_SKIP() << "the web engine cannot run the Flash engine here: " << why_.toStdString();
    }
};

TEST_F(FlashExportWindowOpening, OnlyAFlashMovieOpensTheWindow)
{
    make_window(false);
    // The first entry is a JPEG, and the list is refused with one message even though a .swf
    // follows. An empty list shows nothing.
    w->open_from_main({dir.file(QStringLiteral("a.JPG")), dir.file(QStringLiteral("b.swf"))});
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kFlashNotSwfText)});
    EXPECT_FALSE(w->isVisible());
    prompt.shown.clear();
    w->open_from_main({});
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(FlashExportWindowOpening, WithoutAPlayerTheWindowRefuses)
{
    // A build without a player, and one whose player turns out not to start:
    // both refuse, and the second clears flash_ok.
    for (bool ok : {false, true}) {
        flash_ok = ok;
        make_window(false);
        w->open_from_main({dir.file(QStringLiteral("m.SWF"))});
        EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kFlashNoPlayerText)});
        EXPECT_FALSE(flash_ok);
        EXPECT_FALSE(w->isVisible());
        prompt.shown.clear();
    }
}

TEST_F(FlashExportWindowRun, HundredFramesAsNumberedFiles)
{
    open(test::make_swf(100));
    // The end field starts at the last frame, 99 for 100 frames.
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("99"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("总帧数:100  导出尺寸:160 x 120"));
    edit("Edit1")->setText(QStringLiteral("0"));
    // The queued text answers the save dialog, and save_type 2 picks BMP.
    prompt.texts.push_back(dir.file(QStringLiteral("out")));
    prompt.save_type = 2;  // BMP
    click("BitBtn1");
    const QStringList got = files();
    ASSERT_EQ(got.size(), 100);
    // Three digits for end 99, matching flash_number_width(99) = 3.
    EXPECT_EQ(got.first(), QStringLiteral("out000.bmp"));
    EXPECT_EQ(got.last(), QStringLiteral("out099.bmp"));
    // Frames 0, 1, 63, 64 and 99 are sampled across the range.
    for (int f : {0, 1, 63, 64, 99}) {
        const QImage img(dir.file(flash_frame_name(QStringLiteral("out"), f, 3, QStringLiteral(".bmp"))));
        ASSERT_EQ(img.size(), QSize(160, 120));
        EXPECT_TRUE(shows(img, f)) << "frame " << f;
    }
    EXPECT_EQ(button("BitBtn1")->text(), QStringLiteral("导出序列"));
    // After the run the start field shows the last exported frame, and the button's text is back.
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("99"));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("导出序列")});  // only the save dialog
}

TEST_F(FlashExportWindowRun, OneFrameRangeAndAClampedEnd)
{
    open(test::make_swf(12));
    struct Case {
        const char* start;
        const char* end;
        int type;
        QStringList want;
    };
    // The padding follows the end frame: two digits for ends 5 and 0, three for the clamped end
    // 11. That is one more than the digits of the end. Types 0, 1 and 2 give TGA, JPEG and BMP.
    const Case cases[] = {
        {"5", "5", 0, {QStringLiteral("out05.tga")}},
        {"10", "500", 1, {QStringLiteral("out010.jpg"), QStringLiteral("out011.jpg")}},
        {"", "", 2, {QStringLiteral("out00.bmp")}},  // empty fields count as 0
    };
    for (const Case& c : cases) {
        for (const QString& f : files())
            QFile::remove(dir.file(f));
        edit("Edit1")->setText(QString::fromLatin1(c.start));
        edit("Edit2")->setText(QString::fromLatin1(c.end));
        prompt.texts.push_back(dir.file(QStringLiteral("out")));
        prompt.save_type = c.type;
        click("BitBtn1");
        EXPECT_EQ(files(), c.want) << c.start << ".." << c.end;
    }
    // End before start: nothing, and no save dialog.
    prompt.shown.clear();
    // End 5 before start 6 gives the no-frames message and opens no save dialog.
    edit("Edit1")->setText(QStringLiteral("6"));
    edit("Edit2")->setText(QStringLiteral("5"));
    click("BitBtn1");
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kFlashNoFramesText)});
}

TEST_F(FlashExportWindowRun, OneFrameGifWithTheDefaultSpeed)
{
    open(test::make_swf(12));
    edit("Edit1")->setText(QStringLiteral("5"));
    edit("Edit2")->setText(QStringLiteral("5"));
    // The first queued text answers the speed question: "abc" is not a number, so 60 is used and
    // read back as 600 ms. The second answers the save dialog.
    prompt.texts.push_back(QStringLiteral("abc"));  // no number: 60
    prompt.texts.push_back(dir.file(QStringLiteral("out.gif")));
    click("BitBtn4");
    EXPECT_EQ(prompt.shown, (QStringList{kGifPrompt, QStringLiteral("导出GIF动画"),
                                         QString::fromUtf8(kFlashGifDoneText)}));
    // ".gif" is added even to a name that already ends in ".gif".
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.gif.gif")});
    QImageReader gif(dir.file(QStringLiteral("out.gif.gif")));
    EXPECT_EQ(gif.imageCount(), 1);
    const QImage img = gif.read();
    EXPECT_TRUE(shows(img, 5));
    EXPECT_EQ(gif.nextImageDelay(), 600);
}

TEST_F(FlashExportWindowRun, PresetSizeSetsThePlayerAndTheBoxReturnsToItsFirstEntry)
{
    open(test::make_swf(3));
    auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_EQ(box->count(), 10);
    EXPECT_EQ(box->itemText(0), QStringLiteral("自定义(根据窗口大小,用户可以自行调整)"));
    EXPECT_EQ(box->itemText(7), QStringLiteral("PAL D1/DV 720*576"));
    // Index 2 sets the player to 640 x 480 and index 1 to 320 x 240. After each choice the box
    // returns to entry 0, and the label shows the new size.
    for (auto [index, size] : {std::pair{2, QSize(640, 480)}, std::pair{1, QSize(320, 240)}}) {
        box->setCurrentIndex(index);
        QTRY_COMPARE(engine_->widget()->size(), size);
        QTRY_COMPARE(box->currentIndex(), 0);
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Label1"))
                        ->text()
                        .endsWith(QStringLiteral("  导出尺寸:%1 x %2").arg(size.width()).arg(size.height())));
    }
    // The next export is at that size.
    edit("Edit1")->setText(QStringLiteral("2"));
    prompt.texts.push_back(dir.file(QStringLiteral("out")));
    prompt.save_type = 2;
    click("BitBtn1");
    // The export uses the last preset chosen, 320 x 240.
    EXPECT_EQ(QImage(dir.file(QStringLiteral("out02.bmp"))).size(), QSize(320, 240));
}

TEST_F(FlashExportWindowRun, GifClickDuringAnExportAsksTheSpeedThenStops)
{
    open(test::make_swf(60));
    edit("Edit1")->setText(QStringLiteral("0"));
    prompt.texts.push_back(dir.file(QStringLiteral("out")));
    prompt.save_type = 2;
    // Once the run is under way, "导出GIF动画" is pressed.
    QTimer::singleShot(0, w.get(), [this] {
        EXPECT_EQ(button("BitBtn1")->text(), QStringLiteral("停止"));
        click("BitBtn4");
    });
    // This click returns only after the run has ended, so the files can be counted right after it.
    click("BitBtn1");
    const int written = int(files().size());
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 60);
    // The GIF button asks for the speed and stops the sequence. No second save dialog appears, and
    // between 1 and 59 files are kept.
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("导出序列"), kGifPrompt}));
    EXPECT_EQ(button("BitBtn1")->text(), QStringLiteral("导出序列"));
    EXPECT_FALSE(w->exporting());
}

// Closing during a run stops it after the current frame; then the window
// closes and unloads the movie.
TEST_F(FlashExportWindowRun, ClosingDuringAnExportStopsItThenUnloads)
{
    open(test::make_swf(60));
    prompt.texts.push_back(dir.file(QStringLiteral("out")));
    // The close is queued into the running export, so click() returns only after the run has
    // stopped.
    QTimer::singleShot(0, w.get(), [this] { w->close(); });
    click("BitBtn1");
    EXPECT_LT(files().size(), 60);
    EXPECT_FALSE(w->isVisible());
    // A total of 0 frames shows the movie was unloaded.
    EXPECT_EQ(w->player()->total_frames(), 0);
}

TEST_F(FlashExportWindowRun, PlayFollowsThenPauseHolds)
{
    open(test::make_swf(200));
    // While playing, the play button is hidden and the start field tracks the current frame. The
    // wait for frame 3 allows up to 20 seconds.
    click("BitBtn2");
    EXPECT_TRUE(button("BitBtn2")->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(edit("Edit1")->text().toInt() >= 3, 20000);
    click("BitBtn3");
    EXPECT_FALSE(button("BitBtn2")->isHidden());
    EXPECT_FALSE(w->player()->playing());
    const QString at = edit("Edit1")->text();
    // After the pause the field must not move.
    QTest::qWait(200);
    EXPECT_EQ(edit("Edit1")->text(), at);
}

// Movies that cannot be played say so on opening and export nothing.
TEST_F(FlashExportWindowRun, BadMoviesAreReported)
{
    const QByteArray good = test::make_swf(5);
    // A movie cut short by 4 bytes, a 15-byte junk file and a movie with no frames. Each opens in
    // a new window through open().
    const QByteArray bad[] = {good.left(good.size() - 4), QByteArray("CWS\x0a\xff\xff\x00\x00garbage", 15),
                              test::make_swf(0)};
    for (const QByteArray& movie : bad) {
        prompt.shown.clear();
        open(movie);
        EXPECT_EQ(w->player()->total_frames(), 0);
        click("BitBtn1");
        // Only the last message is checked, since opening a bad movie can show messages of its
        // own.
        EXPECT_EQ(prompt.shown.last(), QString::fromUtf8(kFlashNoFramesText)) << prompt.shown.join('|').toStdString();
        EXPECT_TRUE(files().isEmpty());
    }
}

// A script that never ends is cut off by the engine; the movie plays on.
TEST_F(FlashExportWindowRun, AScriptThatNeverEndsCostsOneSlowFrame)
{
    open(test::make_looping_swf(4, 1));
    ASSERT_EQ(w->player()->total_frames(), 4) << w->player()->last_error().toStdString();
    prompt.texts.push_back(dir.file(QStringLiteral("out")));
    prompt.save_type = 2;
    click("BitBtn1");
    // All 4 frames are written despite the script. Frame 3 still shows its own colour, so the
    // movie went on past it.
    ASSERT_EQ(files().size(), 4) << prompt.shown.join('|').toStdString();
    EXPECT_TRUE(shows(QImage(dir.file(QStringLiteral("out03.bmp"))), 3));
}

}  // namespace
}  // namespace lumtrex
