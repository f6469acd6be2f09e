#include "app/thumbnails/tmy_thread.h"

#include "app/thumbnails/thumb_source.h"
#include "app/thumbnails/thumb_tile.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/exts.h"
#include "platform/thumbnail_cache.h"

#include <QCollator>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>

#include <sys/prctl.h>

namespace lumtrex {

// The hand-overs between the worker and the user-interface thread. Shared with
// the queued calls, which may arrive after the builder has gone.
struct TMYThread::Channel : std::enable_shared_from_this<Channel> {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> task;  // the pending hand-over that the worker waits for
    bool pending = false;
    bool done = false;
    bool ended = false;  // the worker has finished
    std::vector<FinishedItem> finished;  // waiting to be placed
    bool place_posted = false;           // a placing is on its way to the user-interface thread

    // User-interface thread only:
    ThumbTarget* target = nullptr;  // cleared when the builder goes
    std::chrono::steady_clock::time_point last_placed{};

    // Runs the pending hand-over, if any (user-interface thread).
    void serve()
    {
        std::function<void()> t;
        {
            std::lock_guard<std::mutex> l(m);
            if (!pending)
                return;
            t = std::move(task);
            task = nullptr;
            pending = false;
        }
        t();
        {
            std::lock_guard<std::mutex> l(m);
            done = true;
        }
        cv.notify_all();
    }

    // Places the queued finished items (user-interface thread).
    void place_queued()
    {
        std::vector<FinishedItem> batch;
        {
            std::lock_guard<std::mutex> l(m);
            batch.swap(finished);
            place_posted = false;
        }
        last_placed = std::chrono::steady_clock::now();
        if (target && !batch.empty())
            target->place(batch);
    }

    // Places the queued items now, or once kPlaceInterval has passed since the
    // last placing (user-interface thread); the worker adds to the queue meanwhile.
    void place_when_due(QObject* context)
    {
        const auto due = last_placed + kPlaceInterval;
        const auto now = std::chrono::steady_clock::now();
        if (now < due) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
            QTimer::singleShot(wait, context, [ch = shared_from_this(), context] { ch->place_when_due(context); });
            return;
        }
        place_queued();
    }
};

TMYThread::TMYThread(QObject* ui_context, ThumbTarget& target, QString folder, QString pic_exts,
                     std::shared_ptr<const ThumbnailCache> cache, bool refresh, std::chrono::milliseconds pause)
    : ui_context_(ui_context),
      target_(target),
      folder_(std::move(folder)),
      pic_exts_(std::move(pic_exts)),
      cache_(std::move(cache)),
      refresh_(refresh),
      pause_(pause),
      channel_(std::make_shared<Channel>())
{
    channel_->target = &target_;
    worker_ = std::thread([this] { run(); });
}

TMYThread::~TMYThread()
{
    stop();
    channel_->target = nullptr;  // a placing still on its way finds nothing to do
}

void TMYThread::stop()
{
    Channel& ch = *channel_;
    {
        std::lock_guard<std::mutex> l(ch.m);
        stop_.store(true);
    }
    ch.cv.notify_all();
    for (;;) {
        ch.serve();
        std::unique_lock<std::mutex> l(ch.m);
        if (ch.ended)
            break;
        ch.cv.wait_for(l, std::chrono::milliseconds(50), [&] { return ch.pending || ch.ended; });
    }
    if (worker_.joinable())
        worker_.join();
}

bool TMYThread::ended() const
{
    std::lock_guard<std::mutex> l(channel_->m);
    return channel_->ended;
}

template <typename F>
bool TMYThread::on_ui(F&& task)
{
    const std::shared_ptr<Channel> ch = channel_;
    {
        std::lock_guard<std::mutex> l(ch->m);
        ch->task = std::function<void()>(std::forward<F>(task));
        ch->pending = true;
        ch->done = false;
    }
    ch->cv.notify_all();  // a stop() that is waiting serves it at once
    QMetaObject::invokeMethod(ui_context_, [ch] { ch->serve(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(ch->m);
    ch->cv.wait(l, [&] { return ch->done; });
    return true;
}

void TMYThread::hand_over(FinishedItem done)
{
    const std::shared_ptr<Channel> ch = channel_;
    bool post;
    {
        std::lock_guard<std::mutex> l(ch->m);
        ch->finished.push_back(std::move(done));
        post = !ch->place_posted;
        ch->place_posted = true;
    }
    if (post) {
        QObject* const context = ui_context_;
        QMetaObject::invokeMethod(
            context, [ch, context] { ch->place_when_due(context); }, Qt::QueuedConnection);
    }
}

bool TMYThread::pause_or_stop()
{
    // A timed wait ends later than asked, by the time the kernel takes to wake
    // the thread (about 0.1 ms here, more on a busy machine): over thousands of
    // thumbnails, half a second and more on top of the pauses. Each wait asks
    // for the pause less the lateness the last one showed, so that the builder
    // rests for the pause itself; one wake-up that came very late shortens the
    // next wait by at most kMostMadeUp.
    constexpr std::chrono::nanoseconds kMostMadeUp = std::chrono::microseconds(500);
    const std::chrono::nanoseconds asked = std::max(std::chrono::nanoseconds(pause_) - late_, std::chrono::nanoseconds(0));
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> l(channel_->m);
    const bool stopped = channel_->cv.wait_for(l, asked, [this] { return stop_requested(); });
    late_ = std::clamp(std::chrono::steady_clock::now() - start - asked, std::chrono::nanoseconds(0), kMostMadeUp);
    return stopped;
}

void TMYThread::run()
{
    // The pause before each thumbnail is a timed wait, which the kernel lets
    // end up to the thread's timer slack (50 us by default) late, to group
    // wake-ups. Over thousands of files that is a quarter of a second or more
    // (an 18 ms wait overran by 0.155 ms on average, 0.107 ms with the slack at
    // 1 ns). The slack of this thread alone is set to the least; what is left
    // of the lateness pause_or_stop() makes up for.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const Bitmap placeholder = placeholder_tile(no_image());
    on_ui([&] { target_.reset_images(placeholder); });

    // The folder's picture files (anything but folders; a dangling link too),
    // in the order the file list shows names. Read by their bytes: Qt's own
    // listing leaves out names that are no valid UTF-8.
    std::vector<std::pair<QString, QString>> found;  // as shown, as on disk
    for (const QString& name : folder_names(folder_)) {
        if (stop_requested())
            break;
        const QString path = folder_ + QLatin1Char('/') + name;
        if (has_kind(name, pic_exts_) && !is_dir(path))
            found.emplace_back(path_for_display(name), name);
    }
    QStringList names;
    if (!stop_requested()) {
        QCollator order;
        order.setNumericMode(true);
        std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
            const int c = order.compare(a.first, b.first);
            return c != 0 ? c < 0 : a.first < b.first;
        });
        for (const auto& f : found)
            names << f.second;
        on_ui([&] { target_.add_items(names); });
    }

    if (!stop_requested()) {
        // The items are this builder's own list, in order; only the view can
        // lose some (deleted files), which place() allows for. `at` counts
        // the items kept so far, so it is where the next one stands.
        const QString prefix = folder_ + QLatin1Char('/');
        int at = 0;
        for (const QString& name : std::as_const(names)) {
            if (pause_or_stop())
                break;
            Thumbnail t;
            try {
                t = make_thumbnail(prefix + name, cache_.get());
            } catch (const std::bad_alloc&) {
                t = Thumbnail();
            }
            FinishedItem done;
            done.item = at;
            done.name = name;
            if (!t.tile.empty()) {
                if (t.from_cache)
                    ++cache_hits_;
                done.tile = std::move(t.tile);
                ++at;
            }
            // Without a tile the item is taken out and the next one moves into its place.
            hand_over(std::move(done));
        }
    }

    on_ui([&] {
        channel_->place_queued();
        target_.builder_ended(refresh_);
    });
    {
        std::lock_guard<std::mutex> l(channel_->m);
        channel_->ended = true;
    }
    channel_->cv.notify_all();
}

}  // namespace lumtrex
