// A Flash movie the player cannot play: the preview panel shows the player's
// reason instead of an empty panel, and a playable movie shows the player again.
#include "app/preview/preview_pane.h"
#include "tools/flash/player/flash_player.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

namespace lumtrex {
namespace {

// A player that refuses any movie whose name says so, with a reason.
class RefusingPlayer : public FlashPlayer {
public:
    QWidget* widget() override { return &view_; }
    void set_movie(const QString& path) override
    {
        error_ = path.contains(QLatin1String("bad")) ? QStringLiteral("文件头损坏") : QString();
    }
    void play() override {}
    void stop() override {}
    void stop_play() override {}
    void goto_frame(int) override {}
    int total_frames() const override { return error_.isEmpty() ? 10 : 0; }
    int frame_num() const override { return 0; }
    bool playing() const override { return false; }
    QImage paint() override { return {}; }
    QString last_error() const override { return error_; }

private:
    QWidget view_;
    QString error_;
};

TEST(PreviewFlash, UnplayableMovieShowsThePlayersReason)
{
    AppState state;
    RefusingPlayer player;
    PreviewPane pane(state);
    pane.resize(300, 200);
    pane.set_flash_player(&player);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    pane.show_flash(QStringLiteral("/tmp/bad.swf"));
    const auto* reason = pane.findChild<QLabel*>(QStringLiteral("FlashError"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), QStringLiteral("无法播放该FLASH动画:\n文件头损坏"));
    EXPECT_FALSE(player.widget()->isVisible());

    pane.show_flash(QStringLiteral("/tmp/good.swf"));
    EXPECT_FALSE(reason->isVisible());
    EXPECT_TRUE(player.widget()->isVisible());

    pane.show_flash(QStringLiteral("/tmp/bad2.swf"));
    EXPECT_TRUE(reason->isVisible());
    pane.hide_flash();
    EXPECT_FALSE(reason->isVisible());
}

}  // namespace
}  // namespace lumtrex
