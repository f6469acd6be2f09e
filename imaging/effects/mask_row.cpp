#include "imaging/effects/mask_row.h"

#include "imaging/effects/simd_level.h"

#if LUMTREX_HAVE_AVX2_PATHS
// GCC 12 takes the AVX-512 intrinsics' undefined pass-through operands, which
// are never read, for uninitialised values once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#endif

namespace lumtrex::detail {

namespace {

constexpr int kDen = kMaskDen;

#if LUMTREX_HAVE_AVX2_PATHS

// x / 15300 rounded to nearest, a half to even, for whole numbers
// 0 <= x <= 255 * 15300 (held exactly in floats, below 2^24), as
// round(x * inv) with inv the float nearest 1 / 15300. inv * 15300 = 1 + e
// with |e| < 1.6e-8, below 2^-25. The product is x / 15300 times (1 + e),
// rounded once: off by at most 255 * 1.6e-8 plus half a float step (2^-16 at
// most), under 2e-5, while an x / 15300 that is not a half lies at least
// 1 / 15300 = 6.5e-5 from one, so it rounds the right way. A true half
// q + 0.5 in [2^k, 2^(k + 1)) is off by less than 2^(k + 1) * 2^-25, under
// half a float step there, so the product is q + 0.5 itself and rounds to
// even. The test of the mask blend checks every product that can occur.
LUMTREX_TARGET_AVX2 inline __m256i round_by_den(__m256 x)
{
    const __m256 q = _mm256_mul_ps(x, _mm256_set1_ps(1.0f / float(kDen)));
    return _mm256_cvttps_epi32(_mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Eight bytes of the run: round(s n / D) + round(d (D - n) / D), with n and
// D - n those of each byte's pixel. The sum is at most 256, which the packing
// back to bytes clamps to 255.
LUMTREX_TARGET_AVX2 inline __m256i mix8(const std::uint8_t* s, const std::uint8_t* d, __m256 n, __m256 rest)
{
    const __m256 sf = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s))));
    const __m256 df = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d))));
    return _mm256_add_epi32(round_by_den(_mm256_mul_ps(sf, n)), round_by_den(_mm256_mul_ps(df, rest)));
}

// The mask sums S of eight 24-bit pixels from 32 bytes at p (the last 8
// unused), one pixel per 32-bit lane.
LUMTREX_TARGET_AVX2 inline __m256i mask_sums(const std::uint8_t* p)
{
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Pixels 0..3 to the lower half, 4..7 to the upper one; then each
    // pixel's bytes to its own lane, one channel at a time.
    const __m256i v = _mm256_permutevar8x32_epi32(raw, _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0));
    const __m256i pick = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                          0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i b = _mm256_shuffle_epi8(v, pick);
    const __m256i g = _mm256_shuffle_epi8(v, _mm256_add_epi32(pick, one));
    const __m256i r = _mm256_shuffle_epi8(v, _mm256_add_epi32(pick, _mm256_add_epi32(one, one)));
    return _mm256_add_epi32(b, _mm256_add_epi32(g, r));
}

// The first pixels of the run, eight at a time; returns how many are done.
LUMTREX_TARGET_AVX2 std::size_t mask_row24_avx2(const std::uint8_t* s, const std::uint8_t* m, std::uint8_t* d,
                                                std::size_t pixels, int opacity)
{
    const __m256i base = _mm256_set1_epi32(153 * opacity - kDen);
    const __m256 den = _mm256_set1_ps(float(kDen));
    std::size_t i = 0;
    // Each step reads 32 bytes from the step's first pixel: eleven pixels
    // must remain.
    for (; i + 11 <= pixels; i += 8) {
        // n = 20 S - 15300 + 153 opacity, alpha = n / 15300; n <= 0 keeps the
        // destination, which n = 0 does by itself.
        const __m256i sum = mask_sums(m + 3 * i);
        const __m256i sum20 = _mm256_add_epi32(_mm256_slli_epi32(sum, 4), _mm256_slli_epi32(sum, 2));
        const __m256i n = _mm256_max_epi32(_mm256_add_epi32(sum20, base), _mm256_setzero_si256());
        if (_mm256_testz_si256(n, n))
            continue;  // all eight pixels keep their bytes (black text mask)
        const __m256 nf = _mm256_cvtepi32_ps(n);
        const __m256 rest = _mm256_sub_ps(den, nf);
        // The 24 bytes as three runs of eight, each byte with its pixel's
        // n: bytes 0..7 belong to pixels 0, 0, 0, 1, 1, 1, 2, 2 and so on.
        const __m256i i0 = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
        const __m256i i1 = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
        const __m256i i2 = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
        const __m256i a = mix8(s + 3 * i, d + 3 * i, _mm256_permutevar8x32_ps(nf, i0),
                               _mm256_permutevar8x32_ps(rest, i0));
        const __m256i b = mix8(s + 3 * i + 8, d + 3 * i + 8, _mm256_permutevar8x32_ps(nf, i1),
                               _mm256_permutevar8x32_ps(rest, i1));
        const __m256i c = mix8(s + 3 * i + 16, d + 3 * i + 16, _mm256_permutevar8x32_ps(nf, i2),
                               _mm256_permutevar8x32_ps(rest, i2));
        // Packing works within each half: a0-3 b0-3 c0-3 c0-3 | a4-7 b4-7
        // c4-7 c4-7 as bytes, put in order by the dword permutation.
        const __m256i words = _mm256_packus_epi32(a, b);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, _mm256_packus_epi32(c, c)),
                                                          _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        // 24 bytes, as 16 and 8: a 32-byte store would overlap the next
        // step's load, which the processor cannot forward and so waits for.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * i), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * i + 16), _mm256_extracti128_si256(bytes, 1));
    }
    return i;
}

// The same with AVX-512: sixteen pixels (48 bytes) per step, each byte in
// its own 32-bit lane, no shuffles within 128-bit halves needed.
LUMTREX_TARGET_AVX512 inline __m512i round_by_den16(__m512 x)
{
    const __m512 q = _mm512_mul_ps(x, _mm512_set1_ps(1.0f / float(kDen)));
    return _mm512_cvt_roundps_epi32(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

LUMTREX_TARGET_AVX512 inline __m512i bytes16(const std::uint8_t* p)
{
    return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

LUMTREX_TARGET_AVX512 std::size_t mask_row24_avx512(const std::uint8_t* s, const std::uint8_t* m, std::uint8_t* d,
                                                    std::size_t pixels, int opacity)
{
    const __m512i base = _mm512_set1_epi32(153 * opacity - kDen);
    const __m512 den = _mm512_set1_ps(float(kDen));
    // Lane i of `pick[k]` is byte 3 i + k of the 48; those past 31 come
    // from the third vector.
    __m512i pick[3], of_byte[3];
    for (int k = 0; k < 3; ++k) {
        alignas(64) std::int32_t a[16], b[16];
        for (int i = 0; i < 16; ++i) {
            a[i] = (3 * i + k) & 31;
            b[i] = (16 * k + i) / 3;  // the pixel of byte 16 k + i
        }
        pick[k] = _mm512_load_si512(a);
        of_byte[k] = _mm512_load_si512(b);
    }
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const std::uint8_t* mp = m + 3 * i;
        const __m512i m0 = bytes16(mp), m1 = bytes16(mp + 16), m2 = bytes16(mp + 32);
        __m512i sum = _mm512_setzero_si512();
        for (int k = 0; k < 3; ++k) {
            const __m512i lo = _mm512_permutex2var_epi32(m0, pick[k], m1);
            const __mmask16 high = __mmask16(0xffffu << ((32 - k + 2) / 3));  // lanes with 3 i + k >= 32
            sum = _mm512_add_epi32(sum, _mm512_mask_permutexvar_epi32(lo, high, pick[k], m2));
        }
        const __m512i sum20 = _mm512_add_epi32(_mm512_slli_epi32(sum, 4), _mm512_slli_epi32(sum, 2));
        const __m512i n = _mm512_max_epi32(_mm512_add_epi32(sum20, base), _mm512_setzero_si512());
        if (_mm512_test_epi32_mask(n, n) == 0)
            continue;
        const __m512 nf = _mm512_cvtepi32_ps(n);
        const __m512 rest = _mm512_sub_ps(den, nf);
        for (int k = 0; k < 3; ++k) {
            const std::size_t at = 3 * i + 16 * std::size_t(k);
            const __m512 sf = _mm512_cvtepi32_ps(bytes16(s + at));
            const __m512 df = _mm512_cvtepi32_ps(bytes16(d + at));
            const __m512i v = _mm512_add_epi32(round_by_den16(_mm512_mul_ps(sf, _mm512_permutexvar_ps(of_byte[k], nf))),
                                               round_by_den16(_mm512_mul_ps(df, _mm512_permutexvar_ps(of_byte[k], rest))));
            // At most 256: the narrowing saturates to 255.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm512_cvtusepi32_epi8(v));
        }
    }
    return i;
}

#endif  // LUMTREX_HAVE_AVX2_PATHS

}  // namespace

bool mask_pixels_vectorised() { return use_avx2(); }

void mask_pixels24(const std::uint8_t* s, const std::uint8_t* m, std::uint8_t* d, std::size_t pixels, int opacity)
{
    std::size_t i = 0;
#if LUMTREX_HAVE_AVX2_PATHS
    if (use_avx512())
        i = mask_row24_avx512(s, m, d, pixels, opacity);
    else if (use_avx2())
        i = mask_row24_avx2(s, m, d, pixels, opacity);
#endif
    for (; i < pixels; ++i) {
        const std::uint8_t* sp = s + 3 * i;
        const std::uint8_t* mp = m + 3 * i;
        std::uint8_t* dp = d + 3 * i;
        const int n = 20 * (mp[0] + mp[1] + mp[2]) - kDen + 153 * opacity;
        if (n <= 0)
            continue;
        for (int c = 0; c < 3; ++c) {
            const int v = div_round_even(sp[c] * n, kDen) + div_round_even(dp[c] * (kDen - n), kDen);
            dp[c] = std::uint8_t(v > 255 ? 255 : v);
        }
    }
}

}  // namespace lumtrex::detail
