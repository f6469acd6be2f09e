/*
 * Hands out item indices 0..count-1 from one shared atomic counter to a pool of threads, the
 * calling thread among them, so items are taken in order but may end in any order.
 */
#include "tools/batch/work_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lumtrex {

int default_jobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, 64);
}

void run_parallel(int count, int jobs, const std::function<void(int index)>& work)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    // Never more threads than items.
    const int threads = std::clamp(jobs, 1, count);
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
}

}  // namespace lumtrex
