#include "imaging/effects/blur.h"

#include "imaging/effects/blend.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/simd_level.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if LUMTREX_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace lumtrex {

namespace {

// Any depth, byte by byte: the sums of the pixel below (already blurred) and
// the pixel above (not yet) of every pixel of the row are formed for the whole
// row first; only the left-to-right chain through the left neighbour is
// sequential.
template <int Bpp>
void blur_pass(Bitmap& pic)
{
    const int w = pic.width(), h = pic.height();
    const std::size_t bytes = std::size_t(w) * Bpp;
    // Neighbour rows beyond the picture read as zeros.
    const std::vector<std::uint8_t> zeros(bytes, 0);
    std::vector<std::uint16_t> vsum(bytes);
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* below = y + 1 < h ? pic.row(y + 1) : zeros.data();
        const std::uint8_t* above = y > 0 ? pic.row(y - 1) : zeros.data();
        for (std::size_t i = 0; i < bytes; ++i)
            vsum[i] = std::uint16_t(below[i] + above[i]);
        std::uint8_t* p = pic.row(y);
        unsigned left0 = 0, left1 = 0, left2 = 0;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(x) * Bpp;
            unsigned r0 = 0, r1 = 0, r2 = 0;
            if (x + 1 < w) {
                r0 = p[i + Bpp];
                r1 = p[i + Bpp + 1];
                r2 = p[i + Bpp + 2];
            }
            left0 = (vsum[i] + left0 + r0) >> 2;
            left1 = (vsum[i + 1] + left1 + r1) >> 2;
            left2 = (vsum[i + 2] + left2 + r2) >> 2;
            p[i] = std::uint8_t(left0);
            p[i + 1] = std::uint8_t(left1);
            p[i + 2] = std::uint8_t(left2);
        }
    }
}

#if defined(__SSE2__)

// 32-bit pictures, a whole row in vector lanes. With e[x] = below + above +
// right of pixel x (per channel, at most 765), the chain is
// L[x] = (e[x] + L[x - 1]) div 4. Since (a + (b div 4)) div 4 = (4a + b) div 16
// for whole numbers, four steps of it fold into one:
//   L[x] = (64 e[x] + 16 e[x - 1] + 4 e[x - 2] + e[x - 3] + L[x - 4]) div 256,
// at most 765 * 85 + 255 = 65280, within a 16-bit lane. So the pixels
// x..x + 3 depend only on x - 4..x - 1: four pixels per step, the same bytes
// as the pixel-by-pixel chain. e[] and L[] before the row's start are 0.
//
// `e` holds 4 * (w rounded up to 4) + 16 values, the first 16 (four pixels
// before the row) zero.
constexpr int kLead = 16;

// e[] of the row into `e + kLead`, zero past the row's end.
void edge_sums(const std::uint8_t* below, const std::uint8_t* above, const std::uint8_t* p, int w,
               std::uint16_t* e)
{
    const __m128i z = _mm_setzero_si128();
    int x = 0;
    for (; x + 5 <= w; x += 4) {  // the right neighbours x + 1..x + 4 exist
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + 4 * x));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + 4 * x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * x + 4));
        const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(b, z), _mm_unpacklo_epi8(a, z)),
                                         _mm_unpacklo_epi8(r, z));
        const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(b, z), _mm_unpackhi_epi8(a, z)),
                                         _mm_unpackhi_epi8(r, z));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(e + kLead + 4 * x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(e + kLead + 4 * x + 8), hi);
    }
    for (; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            e[kLead + 4 * x + c] = std::uint16_t(below[4 * x + c] + above[4 * x + c] + (x + 1 < w ? p[4 * x + 4 + c] : 0));
    for (x = w; x % 4 != 0; ++x)
        for (int c = 0; c < 4; ++c)
            e[kLead + 4 * x + c] = 0;
}

// Writes the colour bytes of four pixels (`v`, 16 bytes) at `p`, keeping the
// fourth byte of each; only `n` (< 4) pixels at the row's end.
inline void put_pixels(std::uint8_t* p, __m128i v, int n)
{
    const __m128i colour = _mm_set1_epi32(0x00ffffff);
    if (n == 4) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_or_si128(_mm_and_si128(v, colour), _mm_andnot_si128(colour, old)));
        return;
    }
    alignas(16) std::uint8_t t[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), v);
    for (int i = 0; i < n; ++i)
        p[4 * i] = t[4 * i], p[4 * i + 1] = t[4 * i + 1], p[4 * i + 2] = t[4 * i + 2];
}

void chain_sse2(const std::uint16_t* e, std::uint8_t* p, int w)
{
    __m128i la = _mm_setzero_si128(), lb = _mm_setzero_si128();  // L[x - 4..x - 3], L[x - 2..x - 1]
    auto folded = [](const std::uint16_t* q) {
        auto at = [q](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 4 * k)); };
        return _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(at(0), 6), _mm_slli_epi16(at(1), 4)),
                             _mm_add_epi16(_mm_slli_epi16(at(2), 2), at(3)));
    };
    for (int x = 0; x < w; x += 4) {
        const std::uint16_t* q = e + kLead + 4 * x;
        la = _mm_srli_epi16(_mm_add_epi16(folded(q), la), 8);
        lb = _mm_srli_epi16(_mm_add_epi16(folded(q + 8), lb), 8);
        put_pixels(p + 4 * x, _mm_packus_epi16(la, lb), w - x < 4 ? w - x : 4);
    }
}

#if LUMTREX_HAVE_AVX2_PATHS
// The same chain, four pixels in one register.
LUMTREX_TARGET_AVX2 void chain_avx2(const std::uint16_t* e, std::uint8_t* p, int w)
{
    __m256i l = _mm256_setzero_si256();
    for (int x = 0; x < w; x += 4) {
        const std::uint16_t* q = e + kLead + 4 * x;
        const __m256i e0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        const __m256i e1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 4));
        const __m256i e2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 8));
        const __m256i e3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 12));
        const __m256i folded = _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(e0, 6), _mm256_slli_epi16(e1, 4)),
                                                _mm256_add_epi16(_mm256_slli_epi16(e2, 2), e3));
        l = _mm256_srli_epi16(_mm256_add_epi16(folded, l), 8);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(l, l), 0x08);
        put_pixels(p + 4 * x, _mm256_castsi256_si128(packed), w - x < 4 ? w - x : 4);
    }
}
#endif

void blur_pass32(Bitmap& pic)
{
    const int w = pic.width(), h = pic.height();
    const std::vector<std::uint8_t> zeros(std::size_t(w) * 4, 0);
    std::vector<std::uint16_t> e(std::size_t((w + 3) / 4) * 16 + kLead, 0);
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* below = y + 1 < h ? pic.row(y + 1) : zeros.data();
        const std::uint8_t* above = y > 0 ? pic.row(y - 1) : zeros.data();
        std::uint8_t* p = pic.row(y);
        edge_sums(below, above, p, w, e.data());
#if LUMTREX_HAVE_AVX2_PATHS
        if (detail::use_avx2()) {
            chain_avx2(e.data(), p, w);
            continue;
        }
#endif
        chain_sse2(e.data(), p, w);
    }
}

#endif  // __SSE2__

}  // namespace

void pic_blur(Bitmap& pic)
{
    if (pic.empty())
        return;
    if (pic.format() != PixelFormat::Bit24 && pic.format() != PixelFormat::Bit32)
        pic = to_32(pic);
    if (pic.empty())
        return;
    if (pic.format() == PixelFormat::Bit32)
#if defined(__SSE2__)
        blur_pass32(pic);
#else
        blur_pass<4>(pic);
#endif
    else
        blur_pass<3>(pic);
}

// A 32-bit copy of `pic` blurred by n + 1 passes (empty when memory fails).
static Bitmap blurred_copy(const Bitmap& pic, int n)
{
    Bitmap temp = to_32(pic);
    if (temp.empty())
        return temp;
    for (long long i = 0; i <= std::max(n, 0); ++i)
        pic_blur(temp);
    return temp;
}

void soft_focus(Bitmap& pic, int n)
{
    ensure_true_colour(pic);
    if (pic.empty())
        return;
    n = std::max(n, 0);
    Bitmap temp = to_24(blurred_copy(pic, n));
    if (temp.empty())
        return;
    color_add(temp, pic, 0, 0, int(std::min(4LL * n, 30LL)), AddMode::Add);
    color_mix(temp, pic, 0, 0, int(std::min(6LL * n, 50LL)));
}

void blur_passes(Bitmap& pic, int n)
{
    if (pic.empty())
        return;
    const Bitmap temp = blurred_copy(pic, n);
    if (temp.empty())
        return;
    pic = to_24(temp);
}

}  // namespace lumtrex
