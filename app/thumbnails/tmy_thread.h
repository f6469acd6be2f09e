// The thumbnail builder: lists the picture files of one folder into the
// thumbnail view and then makes their tiles one by one, on a worker thread.
//
// Threading rules
// - The builder is created, stopped and destroyed on the user-interface thread.
// - Its worker thread touches no widget and no state of the window. Every
//   access to the view, its image list or the file list is a call of
//   ThumbTarget, which runs on the user-interface thread (a queued call into
//   `ui_context`'s thread). ThumbTarget is therefore only ever called there.
// - The start (image list, items) and the end are handed over and waited for.
//   The finished items are not: the worker puts each one in a queue and goes
//   on with the next file; the user-interface thread places what has gathered
//   in one go, at most every kPlaceInterval, so a busy interface never holds
//   the builder up and the view is not changed for every single tile. The
//   end places whatever is still queued before builder_ended().
// - What the worker reads without handing over: its own copy of the folder and
//   of the picture extension list, the cache (immutable), and the stop flag
//   (std::atomic).
// - Stopping (stop(), the destructor) sets the stop flag and waits for the
//   worker to end while running the worker's pending hand-overs, so that it
//   cannot deadlock. The worker looks at the flag before each listed entry and
//   before each thumbnail: a stop takes at most one decode.
// - The worker pauses 18 ms before each thumbnail, so that the user-interface
//   thread stays responsive while a folder of photos is built; a stop cuts the
//   pause short.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace lumtrex {

class ThumbnailCache;

// An item the builder has finished, in list order.
struct FinishedItem {
    // Where the builder put the item: its index among the items it added,
    // less the items it took out before it. Items the view lost meanwhile
    // (deleted files) only move it nearer the front.
    int item = 0;
    QString name;  // the name the item was added with
    Bitmap tile;   // empty: the file could not be decoded and the item goes
};

// The view side of the builder. Every call runs on the user-interface thread.
class ThumbTarget {
public:
    virtual ~ThumbTarget() = default;
    // Empties the image list and adds the placeholder tile as image 0.
    virtual void reset_images(const Bitmap& placeholder) = 0;
    // Appends one item per name (as on disk: imaging/files/native_path.h),
    // each with the placeholder.
    virtual void add_items(const QStringList& names) = 0;
    // Places finished items in order: each tile is added to the image list
    // and given to its item (an item whose tile cannot be added keeps the
    // placeholder); an item without a tile is taken out of the view. An item
    // no longer in the view is passed over.
    virtual void place(const std::vector<FinishedItem>& done) = 0;
    // The builder ends (by itself or stopped); `refresh`: it was started by refresh.
    virtual void builder_ended(bool refresh) = 0;
};

class TMYThread {
public:
    // The shortest time between two placings of finished items.
    static constexpr std::chrono::milliseconds kPlaceInterval{40};

    // Starts the builder at once for `folder`. `pic_exts` is the ";"-separated
    // picture extension list; `cache` may be null (no shared thumbnails).
    // `ui_context` lives on the user-interface thread, where the hand-overs run.
    TMYThread(QObject* ui_context, ThumbTarget& target, QString folder, QString pic_exts,
              std::shared_ptr<const ThumbnailCache> cache, bool refresh,
              std::chrono::milliseconds pause = std::chrono::milliseconds(18));
    ~TMYThread();
    TMYThread(const TMYThread&) = delete;
    TMYThread& operator=(const TMYThread&) = delete;

    // Requests termination and waits until the worker has ended (UI thread).
    void stop();
    // The worker has run to its end (or was stopped).
    bool ended() const;
    // Tiles that came from the shared cache without decoding (for tests and the status).
    int cache_hits() const { return cache_hits_.load(); }
    const QString& folder() const { return folder_; }

private:
    struct Channel;
    void run();
    // Runs `task` on the user-interface thread and waits for it; false when the
    // hand-over was dropped.
    template <typename F>
    bool on_ui(F&& task);
    // Queues a finished item for the user-interface thread, without waiting.
    void hand_over(FinishedItem done);
    bool stop_requested() const { return stop_.load(); }
    // Sleeps for the pause; true when a stop was requested meanwhile.
    bool pause_or_stop();

    QObject* const ui_context_;
    ThumbTarget& target_;
    const QString folder_;
    const QString pic_exts_;
    const std::shared_ptr<const ThumbnailCache> cache_;
    const bool refresh_;
    const std::chrono::milliseconds pause_;
    std::chrono::nanoseconds late_{0};  // how much later than asked the last pause ended
    std::atomic<bool> stop_{false};
    std::atomic<int> cache_hits_{0};
    std::shared_ptr<Channel> channel_;
    std::thread worker_;
};

}  // namespace lumtrex
