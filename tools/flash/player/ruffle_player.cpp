/*
 * Runs a Flash movie in an off-the-record web view whose page hosts the engine, and drives it only
 * through short scripts sent by run_script. run_script waits in a nested event loop for each
 * answer, up to a time limit. set_movie reads and checks the file, hands its bytes to the
 * FlashScheme and calls load_movie, which polls the page until the movie is ready. Frames move
 * only through step: play() ticks a timer once per frame period, and goto_frame steps forward or
 * reloads to go back. A failed step clears loaded_, and nothing moves again until the movie is
 * given anew.
 */
#include "tools/flash/player/ruffle_player.h"

#include "tools/flash/player/flash_scheme.h"
#include "tools/flash/player/request_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace lumtrex {
namespace {

// Calls `resized` whenever the watched widget changes size.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            resized_();
        // The filter only watches and never swallows an event, so the view still resizes normally.
        return QObject::eventFilter(obj, e);
    }

private:
    std::function<void()> resized_;
};

// Chromium refuses to start as root with its sandbox on; only then is it turned
// off. Background networking is never wanted. Must run before the engine starts.
void prepare_engine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Flags already present in the environment are kept and extended. The engine reads this
    // variable when it starts, which is why this must come first.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-background-networking --disable-component-update --no-pings --dns-prefetch-disable";
    if (geteuid() == 0)
        flags += " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    FlashScheme::register_scheme();
}

}  // namespace

// The first three bytes are the signature and bytes 4 to 7 hold the file length, little-endian.
// Only the header is checked against the bytes; the movie itself is not parsed.
QString check_movie(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return QStringLiteral("这不是FLASH动画文件");
    const QByteArray sig = bytes.left(3);
    const quint32 length = quint8(bytes[4]) | quint8(bytes[5]) << 8 | quint8(bytes[6]) << 16 | quint32(quint8(bytes[7])) << 24;
    // For an uncompressed movie the length counts the whole file. A header saying 1000 bytes on a
    // 900-byte read is reported as incomplete.
    if (sig == "FWS") {
        if (quint32(bytes.size()) < length || length < 21)
            return QStringLiteral("FLASH动画文件不完整");
        return {};
    }
    if (sig == "CWS") {
        // The body is one zlib stream whose size the header gives.
        if (length < 21 || length > 512u * 1024 * 1024)
            return QStringLiteral("FLASH动画文件已损坏");
        // qUncompress wants the expected size as a 4-byte big-endian prefix. The header length
        // includes the 8 uncompressed header bytes, so length 5008 means a body of 5000, written
        // as 00 00 13 88, and any other result size fails.
        QByteArray z;
        const quint32 body = length - 8;
        z.append(char(body >> 24)).append(char(body >> 16)).append(char(body >> 8)).append(char(body));
        z.append(bytes.mid(8));
        if (quint32(qUncompress(z).size()) != body)
            return QStringLiteral("FLASH动画文件不完整或已损坏");
        return {};
    }
    // This kind is accepted on size alone and is not decompressed here.
    if (sig == "ZWS")
        return bytes.size() > 17 ? QString() : QStringLiteral("FLASH动画文件不完整");
    return QStringLiteral("这不是FLASH动画文件");
}

// The engine folder must hold ruffle.js before a web view is built; otherwise the call fails early
// with the folder named in error.
std::unique_ptr<RufflePlayer> RufflePlayer::create(const QString& engine_dir, QString& error)
{
    if (!QFileInfo::exists(QDir(engine_dir).filePath(QStringLiteral("ruffle.js")))) {
        error = QStringLiteral("the Flash engine files are missing from %1").arg(engine_dir);
        return nullptr;
    }
    std::unique_ptr<RufflePlayer> p(new RufflePlayer);
    if (!p->start(engine_dir, error))
        return nullptr;
    return p;
}

bool RufflePlayer::start(const QString& engine_dir, QString& error)
{
    prepare_engine();
    view_ = new QWebEngineView;
    profile_ = new QWebEngineProfile;  // off the record: nothing written to disk
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The scheme handler and the guard are children of the profile, so they go when the profile is
    // deleted in the destructor.
    scheme_ = new FlashScheme(engine_dir, profile_);
    profile_->installUrlSchemeHandler(kFlashScheme, scheme_);
    guard_ = new RequestGuard(profile_);
    profile_->setUrlRequestInterceptor(guard_);
    // The page belongs to the view, which is why the destructor deletes the view before the
    // profile.
    auto* page = new QWebEnginePage(profile_, view_);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    view_->setPage(page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->resize(320, 240);

    // Blocks until the page reports loadFinished or 20 seconds pass. loaded keeps false on a
    // timeout or a failed load, so either one fails the start.
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    page->load(QUrl(QStringLiteral("%1://app/index.html").arg(QLatin1String(kFlashScheme))));
    loop.exec();
    if (!loaded) {
        error = QStringLiteral("the web engine could not start");
        return false;
    }
    bool ok = false;
    // Checks that the engine's script actually ran and offers a player, because the page can load
    // while ruffle.js fails.
    const QVariant has = run_script(QStringLiteral("!!(window.RufflePlayer && window.RufflePlayer.newest && window.RufflePlayer.newest())"), 10000, &ok);
    if (!ok || !has.toBool()) {
        error = QStringLiteral("the Flash engine did not start in the web engine");
        return false;
    }
    timer_.setTimerType(Qt::PreciseTimer);
    // The timer is only started by play(); each timeout steps the movie by one frame.
    QObject::connect(&timer_, &QTimer::timeout, view_, [this] { tick(); });
    // The engine draws only when its clock moves; a paused movie whose player
    // was resized gets one tick that does not move it on, once the page has
    // taken the new size.
    redraw_.setSingleShot(true);
    redraw_.setInterval(100);
    QObject::connect(&redraw_, &QTimer::timeout, view_, [this] {
        if (loaded_ && !timer_.isActive() && view_)
            view_->page()->runJavaScript(QStringLiteral("lm.idle()"));
    });
    // Every resize restarts the single-shot timer, so a burst of resizes yields one idle tick 100
    // ms after the last.
    view_->installEventFilter(new ResizeWatch(view_, [this] { redraw_.start(); }));
    return true;
}

RufflePlayer::~RufflePlayer()
{
    timer_.stop();
    redraw_.stop();
    delete view_;  // the page goes before its profile
    delete profile_;
}

QWidget* RufflePlayer::widget() { return view_; }

QStringList RufflePlayer::blocked_requests() const { return guard_ ? guard_->blocked() : QStringList(); }

// Runs the script and spins a nested loop until its answer comes or ms passes. On a timeout it
// returns an empty QVariant, and *ok tells the two cases apart. User input is held back meanwhile,
// so clicks cannot re-enter the player.
QVariant RufflePlayer::run_script(const QString& code, int ms, bool* ok)
{
    if (ok)
        *ok = false;
    if (!view_)
        return {};
    QEventLoop loop;
    QVariant result;
    bool done = false;
    // A late answer may arrive after this frame's loop, result and done are gone. The shared flag,
    // set false below, makes that callback return without touching them.
    auto alive = std::make_shared<bool>(true);
    view_->page()->runJavaScript(code, [&, alive](const QVariant& v) {
        if (!*alive)
            return;
        result = v;
        done = true;
        loop.quit();
    });
    // If the callback already ran during runJavaScript, the wait is skipped.
    if (!done) {
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    *alive = false;
    if (ok)
        *ok = done;
    return result;
}

bool RufflePlayer::load_movie()
{
    // The state is cleared before loading, so a failure anywhere below leaves no frame counts
    // behind.
    loaded_ = false;
    frames_ = 0;
    frame_ = 0;
    stepped_ = 0;
    scheme_->set_movie(bytes_);
    bool ok = false;
    run_script(QStringLiteral("lm.load(%1)").arg(kScriptLimitS), 30000, &ok);
    if (!ok) {
        error_ = QStringLiteral("FLASH引擎没有响应");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {  // the first load also compiles the engine
        // The first movie also compiles the engine, which may hold the page for
        // a while on a busy machine: only the overall limit counts here.
        const QVariantList st = run_script(QStringLiteral("lm.idle(); lm.state_of()"), kFrameLimitMs, &ok).toList();
        // A slow or malformed answer just polls again; the 60-second clock still bounds the whole
        // wait.
        if (!ok || st.size() < 4)
            continue;
        const QString state = st[0].toString();
        if (state == QLatin1String("error")) {
            error_ = st[1].toString();
            return false;
        }
        if (state == QLatin1String("ready")) {
            frames_ = st[2].toInt();
            fps_ = st[3].toDouble();
            // The engine shows the first frame at its first clock step.
            run_script(QStringLiteral("lm.step(1); lm.steps = 0"), kFrameLimitMs, &ok);
            if (!ok) {
                frames_ = 0;
                error_ = QStringLiteral("一帧的显示超过了%1秒").arg(kFrameLimitMs / 1000);
                return false;
            }
            loaded_ = true;
            return true;
        }
        // A 10 ms pause between polls lets the page get on with loading.
        QEventLoop wait;
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    error_ = QStringLiteral("FLASH动画无法载入");
    return false;
}

void RufflePlayer::set_movie(const QString& path)
{
    timer_.stop();
    error_.clear();
    // An empty path unloads the same way "0" does.
    if (path == QLatin1String("0") || path.isEmpty()) {
        path_.clear();
        bytes_.clear();
        loaded_ = false;
        frames_ = frame_ = stepped_ = 0;
        if (scheme_)
            scheme_->set_movie({});
        run_script(QStringLiteral("lm.unload()"));
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取文件 %1").arg(path);
        return;
    }
    path_ = path;
    bytes_ = f.readAll();
    // A file that fails the header check is dropped without reaching the page, and the check's
    // message becomes last_error().
    error_ = check_movie(bytes_);
    if (!error_.isEmpty()) {
        bytes_.clear();
        frames_ = frame_ = stepped_ = 0;
        loaded_ = false;
        run_script(QStringLiteral("lm.unload()"));
        return;
    }
    // A movie that fails to load is also unloaded from the page; error_ keeps the reason.
    if (!load_movie())
        run_script(QStringLiteral("lm.unload()"));
}

bool RufflePlayer::step(int n)
{
    // Zero or negative counts are a no-op that succeeds.
    if (n <= 0)
        return true;
    bool ok = false;
    // In slices, so one call never holds the page for long.
    while (n > 0) {
        // Each slice allows kFrameLimitMs per frame. Stepping 120 frames runs slices of 50, 50 and
        // 20, each with its own time limit.
        const int k = std::min(n, 50);
        const QVariant v = run_script(QStringLiteral("lm.step(%1)").arg(k), kFrameLimitMs * k, &ok);
        if (!ok) {
            // Where the engine stands now is unknown: nothing more is shown
            // until the movie is given again.
            error_ = QStringLiteral("一帧的显示超过了%1秒").arg(kFrameLimitMs / 1000);
            loaded_ = false;
            return false;
        }
        // The page returns its running step count, which was reset to 0 just after the first frame
        // was shown.
        stepped_ = v.toInt();
        n -= k;
    }
    return true;
}

void RufflePlayer::goto_frame(int n)
{
    if (!loaded_ || frames_ <= 0)
        return;
    // Out-of-range frames are clamped, so asking for frame 500 of a 100-frame movie goes to frame
    // 99.
    n = std::clamp(n, 0, frames_ - 1);
    // The engine cannot go back, so an earlier frame reloads the movie and steps again from frame
    // 0. From frame 5, frame 3 means a reload and then 3 steps, while frame 8 just steps 3 more.
    if (n < frame_ || stepped_ < frame_) {
        if (!load_movie())
            return;
    }
    // frame_ moves only when every step succeeded.
    if (step(n - frame_))
        frame_ = n;
}

void RufflePlayer::tick()
{
    if (!loaded_ || frames_ <= 0) {
        timer_.stop();
        return;
    }
    if (!step(1)) {
        timer_.stop();
        return;
    }
    // The counter wraps after the last frame; the page is stepped on and not reloaded.
    frame_ = (frame_ + 1) % frames_;
}

void RufflePlayer::play()
{
    if (!loaded_ || frames_ <= 0)
        return;
    // The period is rounded to whole milliseconds and is at least 1: at 24 fps, 1000 / 24 + 0.5 =
    // 42.17, so 42 ms.
    timer_.start(std::max(1, int(1000.0 / fps_ + 0.5)));
}

void RufflePlayer::stop() { timer_.stop(); }

void RufflePlayer::stop_play() { timer_.stop(); }

QImage RufflePlayer::paint()
{
    if (!view_)
        return {};
    // Every picture comes out at the view's size, whatever size the canvas has.
    const QSize want = view_->size();
    QImage img;
    if (loaded_) {
        bool ok = false;
        // A tick without moving the clock first: a player resized since the last
        // step draws the same frame again at its new size.
        const QString url = run_script(QStringLiteral("lm.idle(); lm.grab()"), kFrameLimitMs, &ok).toString();
        // The grab is a data URL with the base64 PNG after the first comma. An empty answer or a
        // timeout leaves img null, and a white picture is returned instead.
        const int comma = url.indexOf(QLatin1Char(','));
        if (ok && comma > 0)
            img.loadFromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()), "PNG");
    }
    if (img.isNull()) {
        img = QImage(want, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    // The canvas is stretched to the view's size without keeping its aspect ratio.
    if (img.size() != want && !want.isEmpty())
        img = img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

}  // namespace lumtrex
