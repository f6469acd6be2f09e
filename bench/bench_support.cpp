/*
 * Supplies the synthetic test picture and the per-thread CPU clock that the benchmarks time with.
 * time_memcpy gives the reference cost that run_timed divides each run's time by.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <time.h>

namespace lumtrex::bench {

Bitmap photo_like(int width, int height, int variant)
{
    Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
    // A fixed seed per variant makes every variant the same on each run, and unsigned arithmetic
    // makes the 32-bit wrap of the congruential step well defined.
    std::uint32_t seed = 2024u + std::uint32_t(variant);
    const double phase = variant * 0.3;
    auto clamp = [](double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b.row(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            seed = seed * 1664525u + 1013904223u;
            // The top eight bits of the state, taken mod 9, minus 4, give noise in -4..4.
            const int noise = int((seed >> 24) % 9) - 4;
            const double wave = 40 * std::sin(fx * 9.0 + fy * 4.0 + phase) * std::cos(fy * 7.0 - fx * 2.0);
            row[3 * x] = clamp(90 + 100 * fy + wave + noise);
            row[3 * x + 1] = clamp(60 + 120 * fx * fy + 0.5 * wave + noise);
            row[3 * x + 2] = clamp(50 + 170 * fx - wave + noise);
        }
    }
    return b;
}

double thread_seconds()
{
    timespec ts{};
    // The thread's own CPU clock leaves out any time spent waiting for a core.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double time_memcpy(const Bitmap& picture)
{
    std::vector<std::uint8_t> dst(picture.size_bytes());
    double best = 1e9;
    // Starting at -3 gives three untimed warm-up copies; only the twelve copies with i >= 0 count
    // toward the minimum.
    for (int i = -3; i < 12; ++i) {
        const double t0 = thread_seconds();
        std::memcpy(dst.data(), picture.data(), picture.size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        if (i >= 0)
            best = std::min(best, thread_seconds() - t0);
    }
    return best;
}

}  // namespace lumtrex::bench
