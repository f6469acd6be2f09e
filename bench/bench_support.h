// What the benchmark programs share: the photo-like test picture and the
// timing against one memcpy.
//
// All timing is in CPU time of the running thread, never the wall clock: the
// machine is shared with other work, and the wall clock would also count the
// time the thread waited for a core, which varies from one moment to the next.

#pragma once

#include "imaging/pixels/bitmap.h"

#include <benchmark/benchmark.h>

namespace lumtrex::bench {

// A 24-bit picture of smooth gradients, broad soft waves and mild noise, as a
// camera gives: every channel value occurs, no region is flat, compressible
// but not trivially. Each variant has its own noise and shifts the waves, so
// that variants differ from one another (the frames of an animation, a second
// layer); variant 0 is the picture every benchmark works on.
Bitmap photo_like(int width, int height, int variant = 0);

// CPU time of the calling thread, in seconds.
double thread_seconds();

// Best time of 12 copies of the picture's bytes after 3 untimed ones (page
// faults, clock ramp-up): the cost of touching its memory once.
double time_memcpy(const Bitmap& picture);

// Runs `work` once per iteration of the benchmark loop, timing each run itself,
// and reports "x_memcpy": the time per run divided by time_memcpy(reference),
// measured right after the loop so that both see the same load.
template <typename Work>
void run_timed(benchmark::State& state, const Bitmap& reference, Work&& work)
{
    double total = 0;
    for (auto _ : state) {
        const double t0 = thread_seconds();
        work();
        benchmark::ClobberMemory();
        total += thread_seconds() - t0;
    }
    if (state.iterations() > 0)
        state.counters["x_memcpy"] = total / double(state.iterations()) / time_memcpy(reference);
}

}  // namespace lumtrex::bench
