// The converter's worker pool: items handed over in list order whatever order
// they finish in, their messages and questions in that order too, stop, and the
// order the files of a run impose.
#include "imaging/prompt.h"
#include "tools/batch/ordered_run.h"
#include "tools/batch/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumtrex {
namespace {

// Drives a run as a window does, collecting what it hands over.
std::vector<std::pair<int, bool>> drain(OrderedRun& run, Prompt& ui, const std::function<void(int)>& after_item = {})
{
    std::vector<std::pair<int, bool>> got;
    for (;;) {
        int index = -1;
        bool ok = false;
        // Each poll either finishes the run, reports Busy while the next item in list order is
        // still working, or hands over one item with its index and result.
        const OrderedRun::Step s = run.poll(ui, &index, &ok);
        if (s == OrderedRun::Step::Finished)
            return got;
        if (s == OrderedRun::Step::Busy) {
            // Waiting before polling again keeps the loop from spinning while workers run.
            run.wait(20);
            continue;
        }
        got.emplace_back(index, ok);
        if (after_item)
            after_item(index);
    }
}

TEST(OrderedRun, LaterItemsFinishingFirstAreHandedOverInListOrder)
{
    // Item 0 does not end before items 1 and 2 have ended.
    std::mutex m;
    std::condition_variable cv;
    int finished_others = 0;
    // Four items on three workers: item 0 blocks until items 1 and 2 have both counted, so it
    // finishes after them, yet it is still handed over first and its message shown first.
    OrderedRun run(4, 3, [&](int i, Prompt& p) {
        if (i == 0) {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return finished_others == 2; });
        }
        p.tell(QStringLiteral("item %1").arg(i));
        if (i == 1 || i == 2) {
            std::lock_guard<std::mutex> lock(m);
            ++finished_others;
            cv.notify_all();
        }
        // Item 2 reports failure, which comes back as the false in the expected list.
        return i != 2;
    });
    RecordingPrompt ui;
    const auto got = drain(run, ui);
    const std::vector<std::pair<int, bool>> want = {{0, true}, {1, true}, {2, false}, {3, true}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("item 0"), QStringLiteral("item 1"), QStringLiteral("item 2"),
                                     QStringLiteral("item 3")}));
}

TEST(OrderedRun, QuestionsAreAskedInOrderAndTheirAnswersReachTheWorker)
{
    std::atomic<int> yes{0};
    // Each worker's warning and question reach the prompt in item order, even with two workers
    // running at once.
    OrderedRun run(3, 2, [&](int i, Prompt& p) {
        p.warn(QStringLiteral("before %1").arg(i));
        if (p.ask_ok_cancel(QStringLiteral("ask %1").arg(i)))
            ++yes;
        return true;
    });
    RecordingPrompt ui;
    // Answers are used in order, so item 1 gets false and only items 0 and 2 count, giving 2.
    ui.answers = {true, false, true};
    drain(run, ui);
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("before 0"), QStringLiteral("ask 0"), QStringLiteral("before 1"),
                                     QStringLiteral("ask 1"), QStringLiteral("before 2"), QStringLiteral("ask 2")}));
    EXPECT_EQ(yes, 2);
}

// A window whose stop button is pressed while the first item's message shows.
class StoppingPrompt : public RecordingPrompt {
public:
    // Must be set to the run before draining, since tell calls stop on it.
    OrderedRun* run = nullptr;
    void tell(const QString& text, const QString& caption = {}) override
    {
        RecordingPrompt::tell(text, caption);
        run->stop();
    }
};

TEST(OrderedRun, StopFinishesOnlyTheItemsInFlight)
{
    for (int jobs : {1, 2}) {
        std::atomic<int> worked{0};
        // Twenty items; stop is pressed while item 0's message is shown, so only items already
        // started finish.
        OrderedRun run(20, jobs, [&](int i, Prompt& p) {
            ++worked;
            if (i == 0)
                p.tell(QStringLiteral("first"));
            return true;
        });
        StoppingPrompt ui;
        ui.run = &run;
        const auto got = drain(run, ui);
        // One worker never runs ahead of the item on show; two run at most two items ahead.
        EXPECT_EQ(int(got.size()), run.started()) << jobs;
        // Every started item is both worked and handed over, and the items arrive as 0, 1, 2 and
        // so on with no gaps.
        EXPECT_EQ(worked.load(), run.started()) << jobs;
        EXPECT_LE(run.started(), jobs == 1 ? 1 : 3) << jobs;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].first, int(i));
    }
}

TEST(OrderedRun, ThrowingWorkFailsThatItemOnly)
{
    // The thrown exception turns item 1 into a failed result while items 0 and 2 still succeed.
    OrderedRun run(3, 2, [](int i, Prompt&) -> bool {
        if (i == 1)
            throw std::bad_alloc();
        return true;
    });
    RecordingPrompt ui;
    const std::vector<std::pair<int, bool>> want = {{0, true}, {1, false}, {2, true}};
    EXPECT_EQ(drain(run, ui), want);
}

TEST(OrderedRun, FilesTouchedTwiceAreWorkedOnInListOrder)
{
    struct Case {
        const char* name;
        QStringList reads, writes;
        // after[i] lists the earlier items that item i must wait for.
        std::vector<std::vector<int>> after;
    } cases[] = {
        {"independent files", {"a", "b"}, {"A", "B"}, {{}, {}}},
        {"same output", {"a", "b"}, {"X", "X"}, {{}, {0}}},
        {"reads what an earlier one wrote", {"a", "A"}, {"A", "B"}, {{}, {0}}},
        {"writes what earlier ones read", {"a", "a", "x"}, {"B", "C", "a"}, {{}, {}, {0, 1}}},
        {"in place after a reader", {"a", "a"}, {"B", "a"}, {{}, {0}}},
    };
    // Two items reading the same file need no order, while a write waits for every earlier read or
    // write of that name: item 2 writes a, read by items 0 and 1, so it waits for both.
    for (const Case& c : cases)
        EXPECT_EQ(file_order(c.reads, c.writes), c.after) << c.name;
}

TEST(OrderedRun, WaitsForTheItemsItDependsOn)
{
    // Item 1 writes what item 0 writes: it may not start before item 0 ended.
    std::atomic<bool> zero_done{false};
    std::atomic<bool> order_kept{true};
    // The fourth argument is the order file_order gives for a shared output; item 1 clears
    // order_kept if it starts before item 0 has set zero_done.
    OrderedRun run(
        2, 2,
        [&](int i, Prompt&) {
            if (i == 1 && !zero_done)
                order_kept = false;
            if (i == 0)
                zero_done = true;
            return true;
        },
        {{}, {0}});
    RecordingPrompt ui;
    drain(run, ui);
    EXPECT_TRUE(order_kept);
}

TEST(WorkPool, EveryItemOnce)
{
    for (int jobs : {1, 2, 5}) {
        std::vector<std::atomic<int>> seen(50);
        // Each index from 0 to 49 must run exactly once for every job count tried.
        run_parallel(50, jobs, [&](int i) { ++seen[std::size_t(i)]; });
        for (const auto& s : seen)
            EXPECT_EQ(s.load(), 1);
    }
    EXPECT_GE(default_jobs(), 1);
}

}  // namespace
}  // namespace lumtrex
