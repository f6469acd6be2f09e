// The Flash export's headless half on a real player: numbered files and a GIF,
// checked frame by frame by colour and place.
#include "imaging/prompt.h"
#include "tests/flash/suite_engine.h"
#include "tests/support/swf_fixture.h"
#include "tests/support/test_support.h"
#include "tools/flash/flash_export.h"
#include "tools/flash/player/ruffle_player.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <QWidget>

namespace lumtrex {
namespace {

using test::swf_colour;
using test::swf_rect;

// Each channel may differ by up to 24, so small colour shifts in a saved frame still count as a
// match.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24
           && std::abs(a.blue() - b.blue()) <= 24;
}

bool shows(const QImage& img, int k)
{
    // Samples the centre of frame k's rectangle, scaled to the image size, and compares it with
    // frame k's colour.
    return near(img.pixelColor(swf_rect(k, img.width(), img.height()).center()), swf_colour(k));
}

class FlashExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One player serves the whole suite. When it cannot start, why_ holds the reason and every
        // test is skipped in SetUp.
        player_ = test::start_suite_engine(why_, true);
    }
    static void TearDownTestSuite()
    {
        delete player_;
        player_ = nullptr;
    }
    void SetUp() override
    {
        if (!player_)
            GTEST_SKIP() << "the web engine cannot run the Flash engine here: " << why_.toStdString();
        const QString path = dir_.file(QStringLiteral("m.swf"));
        // Each test writes a fresh 12-frame movie and loads it into the shared player. The frame
        // count shows the movie loaded, and last_error explains a failure.
        test::write_all(path, test::make_swf(12));
        player_->set_movie(path);
        ASSERT_EQ(player_->total_frames(), 12) << player_->last_error().toStdString();
    }

    test::TempDir dir_;
    RecordingPrompt prompt_;
    static inline RufflePlayer* player_ = nullptr;
    static inline QString why_;
};

TEST_F(FlashExport, RangeChecks)
{
    int end = 3;
    // A start of 4 after an end of 3 is refused with one message.
    EXPECT_FALSE(flash_export_range(4, end, 12, prompt_));
    EXPECT_EQ(prompt_.shown, QStringList{QStringLiteral("没有图片被导出!")});
    end = 500;
    EXPECT_TRUE(flash_export_range(0, end, 12, prompt_));
    // An end of 500 is clamped to 11, the last frame of a 12-frame movie counted from 0.
    EXPECT_EQ(end, 11);
    EXPECT_EQ(flash_number_width(99), 3);
    // The frame number is zero-padded to the given width: 7 at width 3 gives "007".
    EXPECT_EQ(flash_frame_name(QStringLiteral("a"), 7, 3, QStringLiteral(".bmp")), QStringLiteral("a007.bmp"));
}

TEST_F(FlashExport, SequenceFramesByColourAndPlace)
{
    FlashExportRun run;
    run.start = 2;
    run.end = 500;
    ASSERT_TRUE(flash_export_range(run.start, run.end, player_->total_frames(), prompt_));
    const QString base = dir_.file(QStringLiteral("帧 "));
    // Frames 2 to 11 inclusive make 10 files. The base name ends in a space and contains non-ASCII
    // characters.
    EXPECT_EQ(export_flash_sequence(*player_, run, base, QStringLiteral(".bmp"), prompt_), 10);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("001.bmp")));
    for (int f = 2; f <= 11; ++f) {
        const QImage img(flash_frame_name(base, f, 3, QStringLiteral(".bmp")));
        ASSERT_EQ(img.size(), QSize(160, 120)) << f;
        EXPECT_TRUE(shows(img, f)) << "frame " << f;
        // Each file shows its own frame and not the one before, which catches a capture one frame
        // late.
        EXPECT_FALSE(shows(img, f - 1)) << "frame " << f;
    }
    EXPECT_TRUE(prompt_.shown.isEmpty()) << prompt_.shown.join(' ').toStdString();
}

TEST_F(FlashExport, GifFramesByColourAndPlaceAndAStop)
{
    FlashExportRun run;
    run.start = 3;
    run.end = 8;
    run.gif_delay = 7;
    const QString path = dir_.file(QStringLiteral("clip.gif.gif"));
    EXPECT_EQ(export_flash_gif(*player_, run, path, prompt_), 6);
    QImageReader reader(path);
    for (int f = 3; f <= 8; ++f) {
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << f;
        EXPECT_TRUE(shows(img, f)) << "frame " << f;
        // gif_delay 7 is read back as 70 ms; GIF delays are stored in hundredths of a second. A
        // stop that answers true at frame 4 returns 2, so frames 3 and 4 are kept and the stop is
        // checked after each frame is added.
        EXPECT_EQ(reader.nextImageDelay(), 70);
    }
    // A stop after frame 4 keeps what was made.
    EXPECT_EQ(export_flash_gif(*player_, run, path, prompt_, [](int f) { return f == 4; }), 2);
}

}  // namespace
}  // namespace lumtrex
