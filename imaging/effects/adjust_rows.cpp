#include "imaging/effects/adjust_rows.h"

#include "imaging/effects/simd_level.h"

#if LUMTREX_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace lumtrex::detail {

#if LUMTREX_HAVE_AVX2_PATHS

namespace {

// Byte shuffles between 48 bytes of sixteen 24-bit pixels (three vectors of
// 16) and their three channel planes of 16 bytes. split[c][j] takes from
// vector j the bytes of channel c to their place in the plane; join[j][c]
// takes from plane c the bytes that vector j holds. -128 leaves a zero.
struct Shuffles {
    alignas(16) std::int8_t split[3][3][16];
    alignas(16) std::int8_t join[3][3][16];
    Shuffles()
    {
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 16; ++k) {
                    const int at = 3 * k + c;  // byte of pixel k, channel c
                    split[c][j][k] = std::int8_t(at / 16 == j ? at % 16 : -128);
                    const int q = 16 * j + k;  // byte q of the 48 is pixel q / 3, channel q % 3
                    join[j][c][k] = std::int8_t(q % 3 == c ? q / 3 : -128);
                }
    }
};

const Shuffles& shuffles()
{
    static const Shuffles s;
    return s;
}

inline __m128i mask_at(const std::int8_t* m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m)); }

// The blue, green and red of sixteen pixels at p, each widened to 16 bits.
struct Planes16 {
    __m256i c[3];
};

LUMTREX_TARGET_AVX2 inline Planes16 load_planes(const std::uint8_t* p, const Shuffles& sh)
{
    __m128i v[3];
    for (int j = 0; j < 3; ++j)
        v[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
    Planes16 out;
    for (int c = 0; c < 3; ++c) {
        const __m128i plane = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], mask_at(sh.split[c][0])),
                                                        _mm_shuffle_epi8(v[1], mask_at(sh.split[c][1]))),
                                           _mm_shuffle_epi8(v[2], mask_at(sh.split[c][2])));
        out.c[c] = _mm256_cvtepu8_epi16(plane);
    }
    return out;
}

// Sixteen 16-bit lanes to sixteen bytes, clamped to 0..255.
LUMTREX_TARGET_AVX2 inline __m128i to_bytes(__m256i v)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

LUMTREX_TARGET_AVX2 inline void store_planes(std::uint8_t* p, const __m128i plane[3], const Shuffles& sh)
{
    for (int j = 0; j < 3; ++j) {
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(plane[0], mask_at(sh.join[j][0])),
                                                    _mm_shuffle_epi8(plane[1], mask_at(sh.join[j][1]))),
                                       _mm_shuffle_epi8(plane[2], mask_at(sh.join[j][2])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * j), v);
    }
}

// T(i) = (i w) >> 8 for i <= 255: the high half of (i << 8) * w.
LUMTREX_TARGET_AVX2 inline __m256i scaled(__m256i i, __m256i w)
{
    return _mm256_mulhi_epu16(_mm256_slli_epi16(i, 8), w);
}

LUMTREX_TARGET_AVX2 std::size_t saturation_avx2(std::uint8_t* p, std::size_t pixels, int w)
{
    const Shuffles& sh = shuffles();
    const __m256i wv = _mm256_set1_epi16(short(w));
    // s div 3 for s <= 765 is (s * 21846) >> 16: the multiplier exceeds
    // 2^16 / 3 by 2 / 3, adding less than 0.008 to s / 3, whose fraction is
    // at most 2 / 3.
    const __m256i third = _mm256_set1_epi16(short(21846));
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16, p += 48) {
        const Planes16 px = load_planes(p, sh);
        const __m256i s = _mm256_add_epi16(px.c[0], _mm256_add_epi16(px.c[1], px.c[2]));
        const __m256i s3 = _mm256_mulhi_epu16(s, third);
        const __m256i g = _mm256_sub_epi16(s3, scaled(s3, wv));  // -253..255
        __m128i out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = to_bytes(_mm256_add_epi16(g, scaled(px.c[c], wv)));
        store_planes(p, out, sh);
    }
    return i;
}

// n / 1000 rounded, a half to even, for whole n <= 255000 in 32-bit lanes:
// y = n / 1000 from the reciprocal and one fused correction is within a
// float step (2^-16 here) of the true quotient, whose distance from a half
// is 0 or at least 1 / 1000; an exact half is a float and comes out exact.
LUMTREX_TARGET_AVX2 inline __m256i round_thousandths(__m256i n)
{
    const __m256 x = _mm256_cvtepi32_ps(n);
    const __m256 den = _mm256_set1_ps(1000.0f);
    const __m256 inv = _mm256_set1_ps(1.0f / 1000.0f);
    const __m256 y = _mm256_mul_ps(x, inv);
    const __m256 q = _mm256_fmadd_ps(_mm256_fnmadd_ps(y, den, x), inv, y);
    return _mm256_cvttps_epi32(_mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

LUMTREX_TARGET_AVX2 std::size_t grey_avx2(std::uint8_t* p, std::size_t pixels)
{
    const Shuffles& sh = shuffles();
    const __m256i wbg = _mm256_set1_epi32(587 << 16 | 114);  // blue, green pairs
    const __m256i wr = _mm256_set1_epi32(299);                // red, 0 pairs
    const __m256i z = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16, p += 48) {
        const Planes16 px = load_planes(p, sh);
        // Interleaving within each half, then packing within each half,
        // leaves the pixels in their order.
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(px.c[0], px.c[1]), wbg),
                                            _mm256_madd_epi16(_mm256_unpacklo_epi16(px.c[2], z), wr));
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(px.c[0], px.c[1]), wbg),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi16(px.c[2], z), wr));
        const __m256i grey = _mm256_packs_epi32(round_thousandths(lo), round_thousandths(hi));
        const __m128i g = to_bytes(grey);
        const __m128i out[3] = {g, g, g};
        store_planes(p, out, sh);
    }
    return i;
}

// 48 bytes (sixteen pixels) at a time, each 16 bytes in 16-bit lanes; mv[j]
// holds the mean of each lane's channel for the j-th 16 bytes. With
// t = c - m, k t div 100 is sign(t) * floor(k |t| / 100), and k |t| <= 102000
// has 17 bits: its high and low 16-bit halves give u = floor(k |t| / 4) (at
// most 25500), and floor(u / 25) = (u * 5243) >> 17, the multiplier exceeding
// 2^17 / 25 by 0.12 and so adding at most 0.024 to a fraction of at most 0.96.
LUMTREX_TARGET_AVX2 std::size_t contrast_avx2(std::uint8_t* p, std::size_t pixels, int k, const int m[3])
{
    __m256i mv[3];
    for (int j = 0; j < 3; ++j) {
        alignas(32) std::int16_t lanes[16];
        for (int i = 0; i < 16; ++i)
            lanes[i] = std::int16_t(m[(16 * j + i) % 3]);
        mv[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    }
    const __m256i kv = _mm256_set1_epi16(short(k));
    const __m256i by25 = _mm256_set1_epi16(short(5243));
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16, p += 48)
        for (int j = 0; j < 3; ++j) {
            const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j)));
            const __m256i t = _mm256_sub_epi16(c, mv[j]);
            const __m256i a = _mm256_abs_epi16(t);
            const __m256i u = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(a, kv), 14),
                                              _mm256_srli_epi16(_mm256_mullo_epi16(a, kv), 2));
            const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(u, by25), 1);
            const __m256i v = _mm256_add_epi16(mv[j], _mm256_sign_epi16(q, t));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * j), to_bytes(v));
        }
    return i;
}

}  // namespace

std::size_t contrast_run24(std::uint8_t* p, std::size_t pixels, int k, const int m[3])
{
    return use_avx2() ? contrast_avx2(p, pixels, k, m) : 0;
}

std::size_t saturation_run24(std::uint8_t* p, std::size_t pixels, int w)
{
    return use_avx2() ? saturation_avx2(p, pixels, w) : 0;
}

std::size_t grey_run24(std::uint8_t* p, std::size_t pixels) { return use_avx2() ? grey_avx2(p, pixels) : 0; }

#else

std::size_t saturation_run24(std::uint8_t*, std::size_t, int) { return 0; }
std::size_t grey_run24(std::uint8_t*, std::size_t) { return 0; }
std::size_t contrast_run24(std::uint8_t*, std::size_t, int, const int*) { return 0; }

#endif

}  // namespace lumtrex::detail
