#include "imaging/effects/channel_ops.h"

#include <algorithm>
#include <cstring>

#include "imaging/effects/simd_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if LUMTREX_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace lumtrex::detail {

namespace {

// A byte pattern one block long that repeats the per-channel values of a
// pixel; the fourth byte of a 32-bit pixel gets `pad`. 48 bytes hold sixteen
// 24-bit pixels, sixteen bytes four 32-bit pixels, so a block always starts at
// a pixel boundary.
struct Pattern {
    int block = 0;  // 48 or 16
    alignas(16) std::uint8_t bytes[48] = {};
};

Pattern make_pattern(int bpp, const std::uint8_t v[3], std::uint8_t pad)
{
    Pattern p;
    p.block = bpp == 3 ? 48 : 16;
    for (int i = 0; i < p.block; ++i) {
        const int ch = i % bpp;
        p.bytes[i] = ch < 3 ? v[ch] : pad;
    }
    return p;
}

// Runs `op(dst, add, sub, n)` over each row in whole blocks and finishes the
// row's tail byte by byte with `tail(byte, channel)`.
template <class Block, class Tail>
void for_rows(Bitmap& bmp, const Pattern& a, const Pattern& b, Block block_op, Tail tail)
{
    const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::size_t row_bytes = std::size_t(bmp.width()) * std::size_t(bpp);
    const std::size_t whole = row_bytes - row_bytes % std::size_t(a.block);
    for (int y = 0; y < bmp.height(); ++y) {
        std::uint8_t* r = bmp.row(y);
        for (std::size_t i = 0; i < whole; i += std::size_t(a.block))
            block_op(r + i, a.bytes, b.bytes, a.block);
        for (std::size_t i = whole; i < row_bytes; ++i) {
            const int ch = int(i % std::size_t(bpp));
            if (ch < 3)
                r[i] = tail(r[i], ch);
        }
    }
}

#if LUMTREX_HAVE_AVX2_PATHS

// A 256-byte table in four registers: one lookup of 64 bytes is two
// two-register byte permutations (entries 0..127 and 128..255, by the low
// seven bits) and a choice by the top bit.
struct Table512 {
    __m512i q[4];
};

LUMTREX_TARGET_AVX512 inline Table512 load_table(const std::uint8_t* t)
{
    Table512 r;
    for (int i = 0; i < 4; ++i)
        r.q[i] = _mm512_loadu_si512(t + 64 * i);
    return r;
}

LUMTREX_TARGET_AVX512 inline __m512i look_up(const Table512& t, __m512i v)
{
    const __m512i lo = _mm512_permutex2var_epi8(t.q[0], v, t.q[1]);
    const __m512i hi = _mm512_permutex2var_epi8(t.q[2], v, t.q[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), lo, hi);
}

// Byte i of a 64-byte step starting at byte o of a run belongs to channel
// (o + i) % bpp; o % bpp takes bpp values (64 is 1 mod 3 and 0 mod 4).
// m[phase][c] flags the bytes of channel c.
struct PhaseMasks {
    std::uint64_t m[3][4];
};
constexpr PhaseMasks phase_masks(int bpp)
{
    PhaseMasks r{};
    for (int phase = 0; phase < 3; ++phase)
        for (int i = 0; i < 64; ++i)
            r.m[phase][(phase + i) % bpp] |= std::uint64_t(1) << i;
    return r;
}
constexpr PhaseMasks kPhaseMasks3 = phase_masks(3), kPhaseMasks4 = phase_masks(4);

// Maps `bytes` bytes of whole pixels from p through the tables, 64 at a time;
// returns how many it did.
LUMTREX_TARGET_AVX512 std::size_t map_run_avx512(std::uint8_t* p, std::size_t bytes, int bpp,
                                                 const std::uint8_t* const lut[3])
{
    const Table512 tb = load_table(lut[0]), tg = load_table(lut[1]), tr = load_table(lut[2]);
    const bool one_table = lut[0] == lut[1] && lut[1] == lut[2];
    const auto& ch = (bpp == 3 ? kPhaseMasks3 : kPhaseMasks4).m;
    std::size_t o = 0;
    for (int phase = 0; o + 64 <= bytes; o += 64, phase = bpp == 3 ? (phase + 1) % 3 : 0) {
        const __m512i v = _mm512_loadu_si512(p + o);
        __m512i out;
        if (one_table) {
            out = look_up(tb, v);
        } else {
            out = _mm512_mask_blend_epi8(__mmask64(ch[phase][1]), look_up(tb, v), look_up(tg, v));
            out = _mm512_mask_blend_epi8(__mmask64(ch[phase][2]), out, look_up(tr, v));
        }
        if (bpp == 4)
            out = _mm512_mask_blend_epi8(__mmask64(ch[0][3]), out, v);  // the fourth byte stays
        _mm512_storeu_si512(p + o, out);
    }
    return o;
}

// One table for every channel with AVX2: a 256-entry lookup of 32 bytes as
// sixteen 16-entry byte shuffles, one per value of the high four bits. For
// block h, (v - 16 h) + 0x70 with unsigned saturation is 0x70..0x7f exactly
// for the bytes of that block (the shuffle reads entry v & 15) and 0x80 or
// more for all others (the shuffle gives 0).
LUMTREX_TARGET_AVX2 std::size_t map_run_avx2(std::uint8_t* p, std::size_t bytes, int bpp, const std::uint8_t* lut)
{
    __m256i t[16];
    for (int h = 0; h < 16; ++h)
        t[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lut + 16 * h)));
    const __m256i keep = bpp == 4 ? _mm256_set1_epi32(int(0xff000000u)) : _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi8(0x70), step = _mm256_set1_epi8(16);
    std::size_t o = 0;
    // 96 bytes (three registers) per step: a whole number of 3- and 4-byte
    // pixels, so the fourth-byte pattern repeats.
    for (; o + 96 <= bytes; o += 96)
        for (int j = 0; j < 3; ++j) {
            std::uint8_t* q = p + o + 32 * j;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            __m256i d = v, acc = _mm256_setzero_si256();
            for (int h = 0; h < 16; ++h, d = _mm256_sub_epi8(d, step))
                acc = _mm256_or_si256(acc, _mm256_shuffle_epi8(t[h], _mm256_adds_epu8(d, bias)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_blendv_epi8(acc, v, keep));
        }
    return o;
}

#endif  // LUMTREX_HAVE_AVX2_PATHS

bool true_colour(const Bitmap& bmp)
{
    return !bmp.empty() && (bmp.format() == PixelFormat::Bit24 || bmp.format() == PixelFormat::Bit32);
}

}  // namespace

void add_clamped(Bitmap& bmp, const int delta[3])
{
    if (!true_colour(bmp))
        return;
    const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
    std::uint8_t up[3], down[3];
    for (int c = 0; c < 3; ++c) {
        const int d = std::clamp(delta[c], -255, 255);
        up[c] = std::uint8_t(d > 0 ? d : 0);
        down[c] = std::uint8_t(d < 0 ? -d : 0);
    }
    // The padding byte of a 32-bit pixel gets 0 in both patterns: unchanged.
    const Pattern pa = make_pattern(bpp, up, 0), pd = make_pattern(bpp, down, 0);
    // Adding the positive part and subtracting the negative part, each with
    // saturation, is clamp(c + delta) because one of the two is always zero.
    auto block = [](std::uint8_t* p, const std::uint8_t* a, const std::uint8_t* d, int n) {
#if defined(__SSE2__)
        for (int i = 0; i < n; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            v = _mm_adds_epu8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(a + i)));
            v = _mm_subs_epu8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(d + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        }
#else
        for (int i = 0; i < n; ++i) {
            const int v = p[i] + a[i] - d[i];
            p[i] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
#endif
    };
    auto tail = [&](std::uint8_t v, int ch) {
        return std::uint8_t(std::clamp(int(v) + int(up[ch]) - int(down[ch]), 0, 255));
    };
    for_rows(bmp, pa, pd, block, tail);
}

void invert_channels(Bitmap& bmp)
{
    if (!true_colour(bmp))
        return;
    const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::uint8_t ones[3] = {255, 255, 255};
    const Pattern px = make_pattern(bpp, ones, 0);
    auto block = [](std::uint8_t* p, const std::uint8_t* x, const std::uint8_t*, int n) {
        for (int i = 0; i < n; ++i)
            p[i] ^= x[i];
    };
    auto tail = [](std::uint8_t v, int) { return std::uint8_t(v ^ 255); };
    for_rows(bmp, px, px, block, tail);
}

void map_channels(Bitmap& bmp, const std::uint8_t* const lut[3])
{
    map_channels(bmp, lut, 0, 0, bmp.width() - 1, bmp.height() - 1);
}

void map_channels(Bitmap& bmp, const std::uint8_t* const lut[3], int x0, int y0, int x1, int y1)
{
    if (!true_colour(bmp) || x0 > x1 || y0 > y1)
        return;
    const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::uint8_t* const lb = lut[0];
    const std::uint8_t* const lg = lut[1];
    const std::uint8_t* const lr = lut[2];
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* p = bmp.row(y) + std::size_t(x0) * std::size_t(bpp);
        int x = x0;
#if LUMTREX_HAVE_AVX2_PATHS
        const std::size_t bytes = std::size_t(x1 - x0 + 1) * std::size_t(bpp);
        std::size_t done = 0;
        if (use_avx512())
            done = map_run_avx512(p, bytes, bpp, lut);
        else if (use_avx2() && lb == lg && lg == lr)
            done = map_run_avx2(p, bytes, bpp, lb);
        p += done;
        x += int(done / std::size_t(bpp));
#endif
        for (; x <= x1; ++x, p += bpp) {
            p[0] = lb[p[0]];
            p[1] = lg[p[1]];
            p[2] = lr[p[2]];
        }
    }
}

void channel_sums(const Bitmap& bmp, int x0, int y0, int x1, int y1, std::uint64_t sum[3])
{
    sum[0] = sum[1] = sum[2] = 0;
    if (!true_colour(bmp) || x0 > x1 || y0 > y1)
        return;
    const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::size_t bytes = std::size_t(x1 - x0 + 1) * std::size_t(bpp);
#if defined(__SSE2__)
    // Channel masks over one block (48 bytes of 24-bit pixels, 16 of 32-bit
    // ones); psadbw adds the masked bytes of each half vector into 64 bits.
    const int block = bpp == 3 ? 48 : 16;
    alignas(16) std::uint8_t masks[3][48] = {};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < block; ++i)
            masks[c][i] = i % bpp == c ? 255 : 0;
    const std::size_t whole = bytes - bytes % std::size_t(block);
    __m128i acc[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    const __m128i z = _mm_setzero_si128();
#else
    const std::size_t whole = 0;
#endif
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* p = bmp.row(y) + std::size_t(x0) * std::size_t(bpp);
#if defined(__SSE2__)
        for (std::size_t i = 0; i < whole; i += std::size_t(block))
            for (int k = 0; k < block; k += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k));
                for (int c = 0; c < 3; ++c) {
                    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[c] + k));
                    acc[c] = _mm_add_epi64(acc[c], _mm_sad_epu8(_mm_and_si128(v, m), z));
                }
            }
#endif
        for (std::size_t i = whole; i < bytes; ++i) {
            const int c = int(i % std::size_t(bpp));
            if (c < 3)
                sum[c] += p[i];
        }
    }
#if defined(__SSE2__)
    for (int c = 0; c < 3; ++c) {
        alignas(16) std::uint64_t lanes[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc[c]);
        sum[c] += lanes[0] + lanes[1];
    }
#endif
}

}  // namespace lumtrex::detail
