/*
 * Detects the vector level once per process and lets tests lower it: simd_level returns the stored
 * forced level when there is one, else the cached detected best, and force_simd_level clamps a
 * request to that best before storing it.
 */
#include "imaging/effects/simd_level.h"

#include <atomic>

namespace lumtrex::detail {

namespace {

SimdLevel detect()
{
#if LUMTREX_HAVE_AVX2_PATHS
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return SimdLevel::Baseline;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
        return SimdLevel::Avx512;
    return SimdLevel::Avx2;
#endif
    return SimdLevel::Baseline;
}

// -1 until a test forces a level: then the best one is used.
std::atomic<int> g_forced{-1};

}  // namespace

SimdLevel best_simd_level()
{
    static const SimdLevel best = detect();
    return best;
}

SimdLevel simd_level()
{
    const int forced = g_forced.load(std::memory_order_relaxed);
    return forced < 0 ? best_simd_level() : SimdLevel(forced);
}

SimdLevel force_simd_level(SimdLevel level)
{
    const SimdLevel best = best_simd_level();
    // Compared by enum number, so asking for Avx512 on an Avx2-only processor stores Avx2, while a
    // lower request is kept as given.
    const SimdLevel use = int(level) > int(best) ? best : level;
    g_forced.store(int(use), std::memory_order_relaxed);
    return use;
}

}  // namespace lumtrex::detail
