// A batch run of a window on several workers that looks, from the window, like
// the one-file-after-another loop: items are taken in list order, and their
// results and messages are handed to the window in list order, whatever order
// the workers finish them in.
//
// Threads: the constructor, poll(), wait(), stop() and the destructor belong to
// the owner's thread (the window's). `work` runs on the workers. Whatever an item
// says through its Prompt is recorded and shown through the owner's prompt by
// poll(), in order; a question blocks its worker until poll() has asked it.
#pragma once

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumtrex {

class Prompt;

// The `after` lists of OrderedRun for items that each read the file reads[i] and
// write the file writes[i] (paths compared as written): item i waits for every
// earlier item that writes a file it reads or writes, and for every earlier
// reader of the file it writes.
std::vector<std::vector<int>> file_order(const QStringList& reads, const QStringList& writes);

class OrderedRun {
public:
    // Runs on a worker; returns false for an item that failed.
    using Work = std::function<bool(int index, Prompt& prompt)>;

    // Starts `jobs` workers of the pool the command line's --jobs uses
    // (work_pool.h) over items 0..count-1. `after[i]`, when given, lists
    // earlier items that must have finished before item i starts (items that
    // write a file item i reads or writes, or read one it writes), so that
    // several workers write the same files as one. A worker runs at most
    // 2 * jobs - 1 items ahead of the item the owner is dealing with, and that
    // one counts until the owner polls again, so one worker behaves exactly like
    // the one-after-another loop.
    OrderedRun(int count, int jobs, Work work, std::vector<std::vector<int>> after = {});
    // Stops, lets the items in flight end (their questions answered with "no"),
    // and joins the workers.
    ~OrderedRun();
    OrderedRun(const OrderedRun&) = delete;
    OrderedRun& operator=(const OrderedRun&) = delete;

    enum class Step {
        Busy,      // the first item not yet handed over is still at work
        Done,      // *index and *ok describe the next item, in order
        Finished,  // every item started has been handed over; none will start
    };
    // Shows through `ui` what the first item not yet handed over has said so far
    // (its questions asked and answered there) and hands it over once it has
    // finished.
    Step poll(Prompt& ui, int* index = nullptr, bool* ok = nullptr);
    // Blocks until poll() has something to do, or `ms` milliseconds passed.
    void wait(int ms);
    // Items not started yet are never started; those in flight go on.
    void stop();
    // Items taken by a worker so far (always the first ones of the list).
    int started() const;

private:
    struct Event {
        std::function<void(Prompt&)> show;
        bool blocking = false;
        bool handled = false;
    };
    struct Item {
        std::deque<Event> events;
        std::size_t shown = 0;  // events poll() has dealt with
        bool done = false;
        bool ok = false;
    };
    class ItemPrompt;

    void work_item(int i);  // on a worker of the pool
    bool may_start(int i) const;  // with the lock
    bool ready_for_owner() const;  // with the lock
    // Records an event of item i; blocking ones wait until handled.
    void post(int i, std::function<void(Prompt&)> show, bool blocking);

    const int count_;
    const int window_;
    Work work_;
    std::vector<std::vector<int>> after_;
    std::vector<Item> items_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 0;       // next item to start
    int head_ = 0;       // next item to hand over
    bool handed_ = false;  // head_ was handed over by the last poll()
    bool stop_ = false;
    bool closing_ = false;  // the destructor runs: nothing more is shown
    std::thread pool_;  // runs the pool (run_parallel) until every item returned
};

}  // namespace lumtrex
