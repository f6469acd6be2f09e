#include "imaging/effects/blend_rows.h"

#include "imaging/effects/simd_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if LUMTREX_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace lumtrex::detail {

namespace {

// Byte by byte: the tail of a row, and processors without SSE2.
void scalar_pixels(PairOp op, int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, s += 3, d += 3) {
        if (skip_black && (s[0] | s[1] | s[2]) == 0)
            continue;
        d[0] = pair_byte(op, k, s[0], d[0]);
        d[1] = pair_byte(op, k, s[1], d[1]);
        d[2] = pair_byte(op, k, s[2], d[2]);
    }
}

// floor(n / 100) for 0 <= n <= 25500 is (n * 41944) >> 22: the multiplier
// exceeds 2^22 / 100 by 0.96, which adds at most 0.006 to n / 100, less than
// the 0.01 a fraction of n / 100 stays below the next integer. The remainder
// r then gives the rounding: up when r > 50, or r = 50 and the quotient odd.
constexpr int kDiv100Mul = 41944;
constexpr int kDiv100Shift = 6;  // after the high 16 bits of the product

#if defined(__SSE2__)

using U128 = unsigned __int128;  // a bit per byte of 48 or 96 bytes

inline __m128i round100(__m128i n)
{
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(short(kDiv100Mul))), kDiv100Shift);
    const __m128i r = _mm_sub_epi16(n, _mm_mullo_epi16(q, _mm_set1_epi16(100)));
    const __m128i t = _mm_add_epi16(r, _mm_and_si128(q, _mm_set1_epi16(1)));
    return _mm_sub_epi16(q, _mm_cmpgt_epi16(t, _mm_set1_epi16(50)));
}

// Sixteen bytes of `Op`; ks = k, kd = 100 - k in every 16-bit lane.
template <PairOp Op>
inline __m128i op16(__m128i s, __m128i d, __m128i ks, __m128i kd)
{
    const __m128i z = _mm_setzero_si128();
    if constexpr (Op == PairOp::Half) {
        // pavgb rounds up; taking the lowest bit of s ^ d off makes it truncate.
        return _mm_sub_epi8(_mm_avg_epu8(s, d), _mm_and_si128(_mm_xor_si128(s, d), _mm_set1_epi8(1)));
    } else if constexpr (Op == PairOp::Mix) {
        const __m128i lo = _mm_add_epi16(round100(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), ks)),
                                         round100(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), kd)));
        const __m128i hi = _mm_add_epi16(round100(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), ks)),
                                         round100(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), kd)));
        return _mm_packus_epi16(lo, hi);  // at most 256: packing clamps to 255
    } else {
        const __m128i a = _mm_packus_epi16(round100(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), ks)),
                                           round100(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), ks)));
        return Op == PairOp::Add ? _mm_adds_epu8(d, a) : _mm_subs_epu8(d, a);
    }
}

// Bits 3i of `zero` (a bit per byte, set where the source byte is 0) that
// start a pixel whose three bytes are all 0; `starts` has every bit 3i set.
inline U128 black_starts(U128 zero, U128 starts)
{
    return zero & (zero >> 1) & (zero >> 2) & starts;
}

// Puts back the destination bytes `orig` of every pixel flagged in `black`.
inline void restore(U128 black, const std::uint8_t* orig, std::uint8_t* d)
{
    for (; black != 0; black &= black - 1) {
        const std::uint64_t lo = std::uint64_t(black);
        const int bit = lo != 0 ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(std::uint64_t(black >> 64));
        d[bit] = orig[bit], d[bit + 1] = orig[bit + 1], d[bit + 2] = orig[bit + 2];
    }
}

// Every third bit of the lowest n.
constexpr U128 every_third(int n)
{
    U128 v = 0;
    for (int i = 0; i < n; i += 3)
        v |= U128(1) << i;
    return v;
}

template <PairOp Op>
std::size_t sse2_pixels(int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const __m128i ks = _mm_set1_epi16(short(k)), kd = _mm_set1_epi16(short(100 - k));
    const std::size_t blocks = pixels / 16;  // 48 bytes each
    constexpr U128 starts = every_third(48);
    for (std::size_t b = 0; b < blocks; ++b, s += 48, d += 48) {
        __m128i sv[3], dv[3], out[3];
        for (int j = 0; j < 3; ++j) {
            sv[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * j));
            dv[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * j));
        }
        // Black source pixels are rare in a picture and come in runs in a
        // stamp or a text layer: a black run is skipped, and the bytes of a
        // black pixel among others are put back afterwards.
        U128 zero = 0;
        if (skip_black) {
            const __m128i z = _mm_setzero_si128();
            for (int j = 0; j < 3; ++j)
                zero |= U128(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(sv[j], z)))) << (16 * j);
            if (zero == (U128(1) << 48) - 1)
                continue;
        }
        for (int j = 0; j < 3; ++j)
            out[j] = op16<Op>(sv[j], dv[j], ks, kd);
        for (int j = 0; j < 3; ++j)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * j), out[j]);
        if (zero != 0) {
            alignas(16) std::uint8_t orig[48];
            for (int j = 0; j < 3; ++j)
                _mm_store_si128(reinterpret_cast<__m128i*>(orig + 16 * j), dv[j]);
            restore(black_starts(zero, starts), orig, d);
        }
    }
    return blocks * 16;
}

#endif  // __SSE2__

#if LUMTREX_HAVE_AVX2_PATHS

LUMTREX_TARGET_AVX2 inline __m256i round100_avx2(__m256i n)
{
    const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(short(kDiv100Mul))), kDiv100Shift);
    const __m256i r = _mm256_sub_epi16(n, _mm256_mullo_epi16(q, _mm256_set1_epi16(100)));
    const __m256i t = _mm256_add_epi16(r, _mm256_and_si256(q, _mm256_set1_epi16(1)));
    return _mm256_sub_epi16(q, _mm256_cmpgt_epi16(t, _mm256_set1_epi16(50)));
}

// The unpacking and packing below both work within each 128-bit half, so
// the bytes come back in their places.
template <PairOp Op>
LUMTREX_TARGET_AVX2 inline __m256i op32(__m256i s, __m256i d, __m256i ks, __m256i kd)
{
    const __m256i z = _mm256_setzero_si256();
    if constexpr (Op == PairOp::Half) {
        return _mm256_sub_epi8(_mm256_avg_epu8(s, d), _mm256_and_si256(_mm256_xor_si256(s, d), _mm256_set1_epi8(1)));
    } else if constexpr (Op == PairOp::Mix) {
        const __m256i lo = _mm256_add_epi16(round100_avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), ks)),
                                            round100_avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), kd)));
        const __m256i hi = _mm256_add_epi16(round100_avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), ks)),
                                            round100_avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), kd)));
        return _mm256_packus_epi16(lo, hi);
    } else {
        const __m256i a = _mm256_packus_epi16(round100_avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), ks)),
                                              round100_avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), ks)));
        return Op == PairOp::Add ? _mm256_adds_epu8(d, a) : _mm256_subs_epu8(d, a);
    }
}

template <PairOp Op>
LUMTREX_TARGET_AVX2 std::size_t avx2_pixels(int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d,
                                            std::size_t pixels)
{
    const __m256i ks = _mm256_set1_epi16(short(k)), kd = _mm256_set1_epi16(short(100 - k));
    const std::size_t blocks = pixels / 32;  // 96 bytes each
    constexpr U128 starts = every_third(96);
    for (std::size_t b = 0; b < blocks; ++b, s += 96, d += 96) {
        __m256i sv[3], dv[3], out[3];
        for (int j = 0; j < 3; ++j)
            sv[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * j));
        U128 zero = 0;
        if (skip_black) {
            const __m256i z = _mm256_setzero_si256();
            for (int j = 0; j < 3; ++j)
                zero |= U128(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sv[j], z)))) << (32 * j);
            if (zero == (U128(1) << 96) - 1)
                continue;  // as in the SSE2 loop above
        }
        for (int j = 0; j < 3; ++j) {
            dv[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 32 * j));
            out[j] = op32<Op>(sv[j], dv[j], ks, kd);
        }
        for (int j = 0; j < 3; ++j)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * j), out[j]);
        if (zero != 0) {
            alignas(32) std::uint8_t orig[96];
            for (int j = 0; j < 3; ++j)
                _mm256_store_si256(reinterpret_cast<__m256i*>(orig + 32 * j), dv[j]);
            restore(black_starts(zero, starts), orig, d);
        }
    }
    return blocks * 32;
}

#endif  // LUMTREX_HAVE_AVX2_PATHS

template <PairOp Op>
void row(int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    std::size_t done = 0;
#if LUMTREX_HAVE_AVX2_PATHS
    if (use_avx2())
        done = avx2_pixels<Op>(k, skip_black, s, d, pixels);
#endif
#if defined(__SSE2__)
    done += sse2_pixels<Op>(k, skip_black, s + 3 * done, d + 3 * done, pixels - done);
#endif
    scalar_pixels(Op, k, skip_black, s + 3 * done, d + 3 * done, pixels - done);
}

}  // namespace

void blend_row24(PairOp op, int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    switch (op) {
    case PairOp::Mix: row<PairOp::Mix>(k, skip_black, s, d, pixels); return;
    case PairOp::Add: row<PairOp::Add>(k, skip_black, s, d, pixels); return;
    case PairOp::Sub: row<PairOp::Sub>(k, skip_black, s, d, pixels); return;
    case PairOp::Half: row<PairOp::Half>(k, skip_black, s, d, pixels); return;
    }
}

}  // namespace lumtrex::detail
