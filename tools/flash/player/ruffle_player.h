// A Flash player on the web build of an open-source Flash engine, running in a
// web view. The page's animation clock is driven from here, one frame period per
// step, so that frame numbers are exact: GotoFrame(n) is "load, then step n".
#pragma once

#include "tools/flash/player/flash_player.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace lumtrex {

class FlashScheme;
class RequestGuard;

// Why `bytes` cannot be a Flash movie (bad signature, truncated, a compressed
// body that does not inflate to the size its header gives), or empty.
QString check_movie(const QByteArray& bytes);

class RufflePlayer : public FlashPlayer {
public:
    // Starts the web engine with the engine files of `engine_dir` and waits
    // until the page is up. Returns nullptr with the reason in `error` when the
    // web engine or the Flash engine cannot start.
    static std::unique_ptr<RufflePlayer> create(const QString& engine_dir, QString& error);
    ~RufflePlayer() override;

    QWidget* widget() override;
    void set_movie(const QString& path) override;
    void play() override;
    void stop() override;
    void stop_play() override;
    void goto_frame(int n) override;
    int total_frames() const override { return frames_; }
    int frame_num() const override { return frame_; }
    bool playing() const override { return timer_.isActive(); }
    QImage paint() override;

    // Why the last movie could not be shown (for the user), or empty.
    QString last_error() const override { return error_; }
    // Requests the guard kept from leaving the machine.
    QStringList blocked_requests() const;
    // Runs a script in the page and waits for its result (at most `ms`).
    QVariant run_script(const QString& code, int ms = 5000, bool* ok = nullptr);

    // A frame that takes longer than this is reported and abandoned.
    static constexpr int kFrameLimitMs = 5000;
    // The engine ends a movie's script that runs longer than this, and runs no
    // more of its scripts; the movie plays on. Well below the frame limit, so a
    // script that never ends costs one slow frame rather than the movie.
    static constexpr int kScriptLimitS = 2;

private:
    RufflePlayer() = default;
    bool start(const QString& engine_dir, QString& error);
    bool load_movie();
    bool step(int n);
    void tick();

    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEngineView> view_;
    FlashScheme* scheme_ = nullptr;
    RequestGuard* guard_ = nullptr;
    QString path_;
    QByteArray bytes_;
    QString error_;
    int frames_ = 0;
    int frame_ = 0;      // the frame shown, counted from 0
    int stepped_ = 0;    // clock steps since the movie was loaded
    double fps_ = 24;
    bool loaded_ = false;
    QTimer timer_;
    QTimer redraw_;  // after a resize, the still movie is drawn again at the new size
};

}  // namespace lumtrex
