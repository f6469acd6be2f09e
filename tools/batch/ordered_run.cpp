#include "tools/batch/ordered_run.h"

#include "imaging/prompt.h"
#include "tools/batch/work_pool.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <optional>

namespace lumtrex {

std::vector<std::vector<int>> file_order(const QStringList& reads, const QStringList& writes)
{
    const int n = int(std::min(reads.size(), writes.size()));
    std::vector<std::vector<int>> after(static_cast<std::size_t>(n));
    QHash<QString, int> last_writer;
    QHash<QString, QList<int>> readers;  // readers since the last write
    for (int i = 0; i < n; ++i) {
        std::vector<int>& a = after[std::size_t(i)];
        auto add = [&a](int j) {
            if (std::find(a.begin(), a.end(), j) == a.end())
                a.push_back(j);
        };
        if (const auto w = last_writer.constFind(reads[i]); w != last_writer.cend())
            add(*w);
        if (const auto w = last_writer.constFind(writes[i]); w != last_writer.cend())
            add(*w);
        for (int r : readers.value(writes[i]))
            if (r != i)
                add(r);
        readers[reads[i]] << i;
        last_writer[writes[i]] = i;
        readers.remove(writes[i]);
    }
    return after;
}

// What an item says, recorded for the owner; questions wait for its answer.
class OrderedRun::ItemPrompt : public Prompt {
public:
    ItemPrompt(OrderedRun& run, int index) : run_(run), index_(index) {}

    void tell(const QString& text, const QString& caption) override
    {
        run_.post(index_, [text, caption](Prompt& p) { p.tell(text, caption); }, false);
    }
    void warn(const QString& text, const QString& caption) override
    {
        run_.post(index_, [text, caption](Prompt& p) { p.warn(text, caption); }, false);
    }
    bool ask_yes_no(const QString& text, const QString& caption) override
    {
        return ask<bool>([&](Prompt& p) { return p.ask_yes_no(text, caption); }).value_or(false);
    }
    bool ask_ok_cancel(const QString& text, const QString& caption) override
    {
        return ask<bool>([&](Prompt& p) { return p.ask_ok_cancel(text, caption); }).value_or(false);
    }
    std::optional<QString> input_text(const QString& caption, const QString& label, const QString& preset) override
    {
        return ask<std::optional<QString>>([&](Prompt& p) { return p.input_text(caption, label, preset); })
            .value_or(std::nullopt);
    }
    std::optional<QColor> choose_colour(const QColor& initial) override
    {
        return ask<std::optional<QColor>>([&](Prompt& p) { return p.choose_colour(initial); })
            .value_or(std::nullopt);
    }
    std::optional<QString> open_file(const QString& caption, const QString& filter) override
    {
        return ask<std::optional<QString>>([&](Prompt& p) { return p.open_file(caption, filter); })
            .value_or(std::nullopt);
    }
    std::optional<QString> save_file(const QString& caption, const QString& filter) override
    {
        return ask<std::optional<QString>>([&](Prompt& p) { return p.save_file(caption, filter); })
            .value_or(std::nullopt);
    }
    std::optional<QString> choose_folder(const QString& caption) override
    {
        return ask<std::optional<QString>>([&](Prompt& p) { return p.choose_folder(caption); })
            .value_or(std::nullopt);
    }

private:
    // Asks on the owner's thread and waits; nothing when the run is torn down
    // before the question's turn.
    template <typename R, typename F>
    std::optional<R> ask(F&& f)
    {
        std::optional<R> answer;
        run_.post(index_, [&answer, &f](Prompt& p) { answer = f(p); }, true);
        return answer;
    }

    OrderedRun& run_;
    const int index_;
};

OrderedRun::OrderedRun(int count, int jobs, Work work, std::vector<std::vector<int>> after)
    : count_(std::max(0, count)),
      window_(2 * std::clamp(jobs, 1, 64) - 1),
      work_(std::move(work)),
      after_(std::move(after)),
      items_(std::size_t(count_))
{
    // The pool of the command line's --jobs, on a thread of its own so that
    // the owner's thread stays free; that thread is one of the workers.
    pool_ = std::thread([this, jobs] { run_parallel(count_, jobs, [this](int i) { work_item(i); }); });
}

OrderedRun::~OrderedRun()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        closing_ = true;
    }
    changed_.notify_all();
    pool_.join();
}

bool OrderedRun::may_start(int i) const
{
    if (i >= head_ + window_)
        return false;
    if (std::size_t(i) < after_.size())
        for (int j : after_[std::size_t(i)])
            if (j >= 0 && j < i && !items_[std::size_t(j)].done)
                return false;
    return true;
}

void OrderedRun::work_item(int i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The pool hands the items out in order; they also start in order, each
    // once the items it depends on are done and the owner is near enough.
    changed_.wait(lock, [this, i] { return stop_ || (next_ == i && may_start(i)); });
    if (stop_)
        return;
    next_ = i + 1;
    changed_.notify_all();
    lock.unlock();
    ItemPrompt prompt(*this, i);
    bool ok = false;
    try {
        ok = work_(i, prompt);
    } catch (...) {
        ok = false;
    }
    lock.lock();
    items_[std::size_t(i)].done = true;
    items_[std::size_t(i)].ok = ok;
    changed_.notify_all();
}

void OrderedRun::post(int i, std::function<void(Prompt&)> show, bool blocking)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closing_)
        return;
    Item& item = items_[std::size_t(i)];
    item.events.push_back({std::move(show), blocking, false});
    const std::size_t at = item.events.size() - 1;
    changed_.notify_all();
    if (blocking)
        changed_.wait(lock, [&] { return closing_ || item.events[at].handled; });
}

bool OrderedRun::ready_for_owner() const
{
    if (handed_)
        return true;
    if (head_ >= next_)
        return stop_ || head_ >= count_;
    const Item& item = items_[std::size_t(head_)];
    return item.done || item.shown < item.events.size();
}

OrderedRun::Step OrderedRun::poll(Prompt& ui, int* index, bool* ok)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The item handed over last counts as over only now: with one worker the
    // next item starts after the owner has dealt with the last one (and perhaps
    // been told to stop), as in the one-after-another loop.
    if (handed_) {
        handed_ = false;
        ++head_;
        changed_.notify_all();
    }
    for (;;) {
        if (head_ >= next_ && (stop_ || head_ >= count_))
            return Step::Finished;
        if (head_ >= next_)
            return Step::Busy;
        Item& item = items_[std::size_t(head_)];
        if (item.shown < item.events.size()) {
            const std::size_t at = item.shown++;
            // Shown without the lock: a message box runs its own event loop.
            const std::function<void(Prompt&)> show = item.events[at].show;
            lock.unlock();
            show(ui);
            lock.lock();
            item.events[at].handled = true;
            changed_.notify_all();
            continue;
        }
        if (!item.done)
            return Step::Busy;
        if (index)
            *index = head_;
        if (ok)
            *ok = item.ok;
        item.events.clear();
        handed_ = true;
        return Step::Done;
    }
}

void OrderedRun::wait(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ready_for_owner(); });
}

void OrderedRun::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
}

int OrderedRun::started() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return next_;
}

}  // namespace lumtrex
