// Which vector instructions the pixel loops of the effects use. Every x86-64
// processor has SSE2; loops that gain from AVX2 (with FMA), or from AVX-512
// (F, BW, VL and VBMI), check once at run time whether the processor has it. Each path gives the same bytes: tests
// force each level in turn and compare with a plain scalar computation.
// Internal to the effects library.
#pragma once

namespace lumtrex::detail {

enum class SimdLevel { Baseline = 0, Avx2 = 1, Avx512 = 2 };

// The level the loops use now: the best this processor offers, unless a test
// lowered it.
SimdLevel simd_level();

// The best level this processor offers.
SimdLevel best_simd_level();

// Makes the loops use `level`, held to what the processor offers; returns the
// level now in use. For tests that check every path.
SimdLevel force_simd_level(SimdLevel level);

inline bool use_avx2() { return simd_level() >= SimdLevel::Avx2; }
inline bool use_avx512() { return simd_level() >= SimdLevel::Avx512; }

}  // namespace lumtrex::detail

// Mark functions compiled for AVX2 and FMA, or for AVX-512; callers check
// use_avx2() or use_avx512() first.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMTREX_HAVE_AVX2_PATHS 1
#define LUMTREX_TARGET_AVX2 __attribute__((target("avx2,fma")))
#define LUMTREX_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx2,fma")))
#else
#define LUMTREX_HAVE_AVX2_PATHS 0
#define LUMTREX_TARGET_AVX2
#define LUMTREX_TARGET_AVX512
#endif
