// The Flash player on the web engine: frame counts, exact frames, playback,
// no network, and a clean failure without the engine files.
#include "tests/flash/suite_engine.h"
#include "tests/support/swf_fixture.h"
#include "tests/support/test_support.h"
#include "tools/flash/player/ruffle_player.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

namespace lumtrex {
namespace {

using test::make_swf;
using test::swf_colour;
using test::swf_rect;

// Runs a local Qt event loop for `ms` milliseconds rather than sleeping, so queued events keep
// being processed meanwhile, including the web engine's replies and the player's own timers.
void wait_ms(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Allows up to 12 levels of difference in each channel, so a colour that renders slightly off
// still matches. For example, (250, 3, 0) is near (255, 0, 0), but (240, 0, 0) is not.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

// Which frame of a make_swf movie the picture shows: the one whose rectangle
// holds its colour, or -1.
int shown_frame(const QImage& img, int frames)
{
    // Looks only at the centre of each frame's rectangle and returns the first frame whose colour
    // is found there.
    for (int k = 0; k < frames; ++k) {
        const QPoint c = swf_rect(k, img.width(), img.height()).center();
        if (near(img.pixelColor(c), swf_colour(k)))
            return k;
    }
    return -1;
}

// One engine serves every test in the suite. Each test loads its own movie into it, so the
// engine's current movie and frame carry over from the previous test until set_movie replaces
// them.
class FlashPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        player_ = test::start_suite_engine(why_, true);
    }
    static void TearDownTestSuite()
    {
        delete player_;
        player_ = nullptr;
    }
    void SetUp() override
    {
        // A null engine means start_suite_engine failed, and why_ holds the reason it gave.
        if (!player_)
            GTEST_SKIP() << "the web engine cannot run the Flash engine here: " << why_.toStdString();
    }
    // Each frame count gets its own file in the test's temporary folder. The name holds non-ASCII
    // characters and a space, so the player must cope with such paths.
    QString movie(int frames)
    {
        const QString path = dir_.file(QStringLiteral("影片 %1.swf").arg(frames));
        test::write_all(path, make_swf(frames));
        return path;
    }

    // Per-test temporary folder that holds the movies written by movie().
    test::TempDir dir_;
    // Static because SetUpTestSuite and TearDownTestSuite are static and must own the one engine
    // for the whole suite.
    static inline RufflePlayer* player_ = nullptr;
    static inline QString why_;
};

TEST_F(FlashPlayer, TotalFramesOfTheLoadedMovie)
{
    for (int frames : {1, 12, 40}) {
        player_->set_movie(movie(frames));
        EXPECT_EQ(player_->total_frames(), frames) << player_->last_error().toStdString();
        EXPECT_EQ(player_->frame_num(), 0);
    }
    // Coming right after the 40-frame movie, a load that fails must drop the count back to 0
    // instead of keeping 40.
    player_->set_movie(QStringLiteral("0"));
    EXPECT_EQ(player_->total_frames(), 0);
}

TEST_F(FlashPlayer, GotoFrameShowsThatFrameForwardsAndBackwards)
{
    player_->set_movie(movie(30));
    ASSERT_EQ(player_->total_frames(), 30) << player_->last_error().toStdString();
    EXPECT_EQ(shown_frame(player_->paint(), 30), 0);
    // The order jumps forwards, backwards, to the last frame (29) and back to the first (0), so no
    // step can rely on the previous frame.
    for (int n : {3, 4, 17, 29, 2, 0, 21}) {
        player_->goto_frame(n);
        EXPECT_EQ(player_->frame_num(), n);
        const QImage img = player_->paint();
        // 160 x 120 is the size start_suite_engine gives the shown widget.
        EXPECT_EQ(img.size(), QSize(160, 120));
        EXPECT_EQ(shown_frame(img, 30), n) << "after GotoFrame(" << n << ")";
    }
}

TEST_F(FlashPlayer, PlaysThenStops)
{
    player_->set_movie(movie(60));
    ASSERT_EQ(player_->total_frames(), 60) << player_->last_error().toStdString();
    player_->play();
    EXPECT_TRUE(player_->playing());
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms until frame 5 is reached or 20 s have passed. On a timeout the EXPECT_GE
    // below fails rather than the loop hanging.
    while (player_->frame_num() < 5 && t.elapsed() < 20000)
        wait_ms(20);
    player_->stop();
    EXPECT_FALSE(player_->playing());
    const int at = player_->frame_num();
    EXPECT_GE(at, 5);
    // After stop, 300 ms of event processing must not move the frame, and the picture must show
    // the same frame the counter reports.
    wait_ms(300);
    EXPECT_EQ(player_->frame_num(), at);
    EXPECT_EQ(shown_frame(player_->paint(), 60), at);
}

TEST_F(FlashPlayer, NoRequestLeavesTheMachine)
{
    // Sub-resources, fetches and even a navigation of the page itself: none reaches
    // the listening port. The navigation is what the request guard sees (the
    // web engine refuses the page's own http requests before they are made), so
    // it runs in a player of its own.
    QTcpServer server;
    // Listens on loopback at a free port chosen by the system. Any request that escaped the page
    // would show up as a pending connection.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    player_->set_movie(movie(3));
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());
    // The image load and the fetch both aim at the listening port. catch() swallows the fetch's
    // rejection, and the trailing 1 gives the script a plain result.
    player_->run_script(QStringLiteral("var i = new Image(); i.src = '%1'; fetch('%1').catch(function(){}); 1").arg(url));
    QString error;
    // A second player is needed because loading the URL replaces that player's page, and the
    // shared player must keep its page for the other tests.
    std::unique_ptr<RufflePlayer> other = RufflePlayer::create(QStringLiteral(LUMTREX_RUFFLE_DIR), error);
    ASSERT_TRUE(other) << error.toStdString();
    // Calls the web view's own load, which bypasses the player's movie loading, to navigate the
    // page straight to the local URL.
    qobject_cast<QWebEngineView*>(other->widget())->load(QUrl(url));
    // Gives any connection 1.5 s to reach the server before the checks run.
    wait_ms(1500);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_TRUE(other->blocked_requests().contains(url)) << other->blocked_requests().join(' ').toStdString();
}

TEST_F(FlashPlayer, DamagedMoviesLoadNothingCompressedOnesPlay)
{
    const QByteArray good = make_swf(5);
    // Builds a CWS file from the 5-frame movie. It keeps bytes 3 to 7 of the original (version and
    // file length) and appends a zlib stream: qCompress prefixes a 4-byte length, which mid(4)
    // drops.
    QByteArray zipped("CWS");
    zipped.append(good.mid(3, 5)).append(qCompress(good.mid(8)).mid(4));
    // The damaged inputs are the first 20 bytes, the file missing its last 3 bytes, plain text, an
    // empty file, and the compressed file with its last 6 bytes cut off.
    for (const QByteArray& bad : {good.left(20), good.left(good.size() - 3), QByteArray("not a movie"), QByteArray(),
                                  zipped.left(zipped.size() - 6)}) {
        const QString path = dir_.file(QStringLiteral("bad.swf"));
        test::write_all(path, bad);
        player_->set_movie(path);
        EXPECT_EQ(player_->total_frames(), 0);
        // After a failed load, goto_frame must not move the frame away from 0.
        player_->goto_frame(3);
        EXPECT_EQ(player_->frame_num(), 0);
        EXPECT_FALSE(player_->last_error().isEmpty());
    }
    // The same movie zlib-compressed plays.
    const QString path = dir_.file(QStringLiteral("zipped.swf"));
    test::write_all(path, zipped);
    player_->set_movie(path);
    EXPECT_EQ(player_->total_frames(), 5) << player_->last_error().toStdString();
    player_->goto_frame(3);
    EXPECT_EQ(shown_frame(player_->paint(), 5), 3);
}

// Needs no engine and no fixture, so it runs even where the web engine cannot start.
TEST(FlashPlayerAbsent, NoEngineFilesNoPlayer)
{
    test::TempDir empty;
    QString error;
    EXPECT_EQ(RufflePlayer::create(empty.path(), error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace lumtrex
