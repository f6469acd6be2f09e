#include "imaging/effects/sharpen.h"

#include "imaging/effects/depth_rule.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumtrex {

namespace {

// 2 c - (a + b + l + r) / 4 = n / 4 with n = 8 c - (a + b + l + r), exact;
// limited to 0..255 (n to 0..1020), a quarter-step value rounds halves to
// even: (n + 1 + ((n >> 2) & 1)) >> 2.
inline std::uint8_t sharpened(int c, int a, int b, int l, int r)
{
    int n = 8 * c - (a + b + l + r);
    n = n < 0 ? 0 : n > 1020 ? 1020 : n;
    return std::uint8_t((n + 1 + ((n >> 2) & 1)) >> 2);
}

#if defined(__SSE2__)
// The same for eight bytes at once in 16-bit lanes (n stays within -1020..2040).
inline __m128i sharpened8(__m128i c, __m128i a, __m128i b, __m128i l, __m128i r)
{
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(l, r));
    __m128i n = _mm_sub_epi16(_mm_slli_epi16(c, 3), sum);
    n = _mm_min_epi16(_mm_max_epi16(n, _mm_setzero_si128()), _mm_set1_epi16(1020));
    const __m128i odd = _mm_and_si128(_mm_srli_epi16(n, 2), _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), odd), 2);
}

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

// Sharpens bytes [from, to) of one row. `c` is the row before sharpening, `a`
// and `b` the rows above and below; the left and right neighbours of byte i
// are bytes i - bpp and i + bpp. The fourth byte of a 32-bit pixel is copied
// from `c` unchanged.
void sharpen_row(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* c, const std::uint8_t* b, int bpp,
                 std::size_t from, std::size_t to)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    // 32-bit pixels: vector blocks start on a pixel, so the fourth byte of
    // every pixel sits in the same lanes.
    const __m128i keep = bpp == 4 ? _mm_set1_epi32(int(0xff000000u)) : z;
    for (; i + 16 <= to; i += 16) {
        const __m128i vc = load(c + i), va = load(a + i), vb = load(b + i);
        const __m128i vl = load(c + i - bpp), vr = load(c + i + bpp);
        const __m128i lo = sharpened8(_mm_unpacklo_epi8(vc, z), _mm_unpacklo_epi8(va, z), _mm_unpacklo_epi8(vb, z),
                                      _mm_unpacklo_epi8(vl, z), _mm_unpacklo_epi8(vr, z));
        const __m128i hi = sharpened8(_mm_unpackhi_epi8(vc, z), _mm_unpackhi_epi8(va, z), _mm_unpackhi_epi8(vb, z),
                                      _mm_unpackhi_epi8(vl, z), _mm_unpackhi_epi8(vr, z));
        const __m128i out = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_andnot_si128(keep, out), _mm_and_si128(keep, vc)));
    }
#endif
    for (; i < to; ++i)
        d[i] = (bpp == 4 && i % 4 == 3) ? c[i] : sharpened(c[i], a[i], b[i], c[i - bpp], c[i + bpp]);
}

}  // namespace

void pic_sharpen(Bitmap& pic)
{
    ensure_true_colour(pic);
    if (pic.empty() || pic.width() < 3 || pic.height() < 3)
        return;
    const int bpp = pic.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::size_t bytes = std::size_t(pic.width()) * std::size_t(bpp);
    // The row above and the current row as they were before this pass; the
    // row below is still unsharpened in the picture itself.
    std::vector<std::uint8_t> above(pic.row(0), pic.row(0) + bytes);
    std::vector<std::uint8_t> cur(bytes);
    for (int y = 1; y + 1 < pic.height(); ++y) {
        std::memcpy(cur.data(), pic.row(y), bytes);
        // Every byte but those of the first and last pixel.
        sharpen_row(pic.row(y), above.data(), cur.data(), pic.row(y + 1), bpp, std::size_t(bpp),
                    bytes - std::size_t(bpp));
        above.swap(cur);
    }
}

}  // namespace lumtrex
