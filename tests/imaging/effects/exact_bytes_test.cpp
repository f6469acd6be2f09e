// The colour effects, blends and the blur against plain scalar computations
// written straight from their formulas, byte for byte, on every vector path
// this processor offers (each is forced in turn). The fast loops are free to
// compute however they like as long as these pass.

#include "imaging/effects/adjust.h"
#include "imaging/effects/blend.h"
#include "imaging/effects/blur.h"
#include "imaging/effects/simd_level.h"
#include "tests/imaging/effects/effects_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumtrex {
namespace {

using detail::SimdLevel;

// ---- the formulas, one pixel at a time -------------------------------------

int clamp255(long long v) { return int(v < 0 ? 0 : v > 255 ? 255 : v); }

// n / d to the nearest integer, a true half to the even one (n >= 0, d > 0).
long long round_even(long long n, long long d)
{
    // This rounds half to even, valid only for n >= 0, since % takes the sign of n. For example,
    // 1050 / 100 gives q = 10, r = 50 and an even q, so 10. 1150 / 100 gives an odd q of 11, so
    // 12.
    const long long q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1)))
        return q + 1;
    return q;
}

// Truncating division, as C++ does it.
long long div_trunc(long long n, long long d) { return n / d; }

// Every caller passes a 24- or 32-bit picture, and any format but 24 bits counts as 4 bytes.
int bpp_of(const Bitmap& b) { return b.format() == PixelFormat::Bit24 ? 3 : 4; }

// Calls f(pixel bytes) for every pixel.
void each_pixel(Bitmap& b, const std::function<void(std::uint8_t*)>& f)
{
    // Each row starts at b.row(y), so row padding is never counted as a pixel.
    const int n = bpp_of(b);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            f(b.row(y) + std::size_t(x) * n);
}

// Each colour byte becomes 255 * (p / 256)^0.45, rounded by nearbyint in the current rounding mode
// and kept within 0 to 255. The fourth byte of a 32-bit pixel is left alone.
void ref_gm(Bitmap& b)
{
    each_pixel(b, [](std::uint8_t* p) {
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t(clamp255((long long)std::nearbyint(255.0 * std::pow(p[c] / 256.0, 0.45))));
    });
}

// Grey is rounded half to even. Pure red 255 gives 299 * 255 = 76245, so 76.245, and grey 76.
void ref_nocolor(Bitmap& b)
{
    each_pixel(b, [](std::uint8_t* p) {
        // 0.299 red + 0.587 green + 0.114 blue, in thousandths.
        const auto v = std::uint8_t(round_even(299LL * p[2] + 587LL * p[1] + 114LL * p[0], 1000));
        p[0] = p[1] = p[2] = v;
    });
}

// t scales a byte by (v + 255) / 256, truncating. Each channel becomes g + t(c), with g = mean -
// t(mean). At v = -255, t is 0, so every channel becomes the truncated mean of the three.
void ref_saturation(Bitmap& b, int v)
{
    v = std::clamp(v, -255, 255);
    auto t = [v](int i) { return (i * (v + 255)) >> 8; };
    each_pixel(b, [&](std::uint8_t* p) {
        const int s = p[0] + p[1] + p[2];
        // The sum is at most 765, so s / 3 truncates to a byte-sized mean.
        const int g = s / 3 - t(s / 3);
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t(clamp255(g + t(p[c])));
    });
}

// The pipeline's whole-picture call: every pixel but the top row and the left
// column.
void ref_contrast(Bitmap& b, int v)
{
    // k is the factor in hundredths. Above 100 it is squared and divided by 100: v = 40 gives k =
    // 140, then 196. v = -63 gives 37, which is left as it is.
    v = std::clamp(v, -100, 100);
    long long k = v + 100;
    if (k > 100)
        k = k * k / 100;
    const int n = bpp_of(b);
    long long sum[3] = {0, 0, 0}, count = 0;
    // The sums are taken before any byte changes, so the means come from the original picture.
    for (int y = 1; y < b.height(); ++y)
        for (int x = 1; x < b.width(); ++x, ++count)
            for (int c = 0; c < 3; ++c)
                sum[c] += b.row(y)[x * n + c];
    // A picture one pixel wide or high has no pixel past the top row and left column. It stays
    // unchanged, and the division by count never happens.
    if (count == 0)
        return;
    for (int y = 1; y < b.height(); ++y)
        for (int x = 1; x < b.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& ch = b.row(y)[x * n + c];
                const long long m = sum[c] / count;
                // Division truncates toward zero. With m = 100 and k = 196, a byte of 150 gives
                // 100 + 98 = 198 and a byte of 50 gives 100 - 98 = 2.
                ch = std::uint8_t(clamp255(m + div_trunc(k * (ch - m), 100)));
            }
}

// A blend of a 24-bit source placed at (x, y); f(s, d, source pixel, mask
// pixel) gives the new destination byte, or -1 to leave the whole pixel.
template <class ByteRule>
void ref_blend(const Bitmap& src, const Bitmap* mask, Bitmap& dst, int x, int y, ByteRule f)
{
    // Source and mask are read at 3 bytes per pixel, so both must be 24-bit. Only the destination
    // may be 32-bit.
    const int n = bpp_of(dst);
    for (int r = 0; r < src.height(); ++r)
        for (int c = 0; c < src.width(); ++c) {
            const int dx = x + c, dy = y + r;
            // A source pixel that lands outside the destination is skipped, so any offset is
            // allowed.
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height())
                continue;
            const std::uint8_t* sp = src.row(r) + 3 * c;
            static const std::uint8_t black[3] = {0, 0, 0};
            const std::uint8_t* mp = black;
            // The mask is read at source coordinates, not destination ones. Past its width or
            // height the mask pixel counts as black.
            if (mask && c < mask->width() && r < mask->height())
                mp = mask->row(r) + 3 * c;
            std::uint8_t* dp = dst.row(dy) + std::size_t(dx) * n;
            std::uint8_t out[3];
            bool keep = false;
            for (int ch = 0; ch < 3; ++ch) {
                // The rule gets whole source and mask pixels as well as the two bytes, so it can
                // test a pixel for black.
                const int v = f(sp[ch], dp[ch], sp, mp);
                keep |= v < 0;
                out[ch] = std::uint8_t(v);
            }
            // If any channel returns -1, no byte is written, so a pixel is changed as a whole or
            // not at all.
            if (!keep)
                std::copy(out, out + 3, dp);
        }
}

bool black(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// The source is placed at (0, 0). A black source pixel keeps the destination. At 50 the two bytes
// are averaged with truncation; other weights round each part half to even.
void ref_text_mix(const Bitmap& src, Bitmap& dst, int a)
{
    a = std::clamp(a, 0, 100);
    ref_blend(src, nullptr, dst, 0, 0, [a](int s, int d, const std::uint8_t* sp, const std::uint8_t*) {
        if (black(sp))
            return -1;
        if (a == 50)
            return (s + d) / 2;
        // The cap is needed: at a = 10 with s = d = 255, 25.5 rounds to 26 and 229.5 rounds to
        // 230, which makes 256, stored as 255.
        return int(std::min<long long>(255, round_even(a * s, 100) + round_even((100 - a) * d, 100)));
    });
}

// A black source pixel is skipped. Otherwise round(k * s / 100) is added up to 255 or subtracted
// down to 0. For example, k = 50 and s = 5 give 2.5, rounded to 2, so 10 becomes 12.
void ref_color_add(const Bitmap& src, Bitmap& dst, int x, int y, int k, AddMode mode)
{
    k = std::clamp(k, 0, 100);
    ref_blend(src, nullptr, dst, x, y, [k, mode](int s, int d, const std::uint8_t* sp, const std::uint8_t*) {
        if (black(sp))
            return -1;
        const long long add = round_even(k * s, 100);
        return int(mode == AddMode::Add ? std::min<long long>(255, d + add) : std::max<long long>(0, d - add));
    });
}

// Unlike text_mix, black source pixels are blended too, and 50 uses the same rounding as every
// other weight. At 50, 255 on 255 gives 128 + 128, capped to 255.
void ref_color_mix(const Bitmap& src, Bitmap& dst, int x, int y, int k)
{
    k = std::clamp(k, 0, 100);
    ref_blend(src, nullptr, dst, x, y, [k](int s, int d, const std::uint8_t*, const std::uint8_t*) {
        return int(std::min<long long>(255, round_even(k * s, 100) + round_even((100 - k) * d, 100)));
    });
}

// A black mask pixel leaves the destination pixel. With op clamped to 100, n is at most 20 * 765 -
// 15300 + 15300 = 15300, so 15300 - n never goes below 0.
void ref_color_mask(const Bitmap& src, const Bitmap& mask, Bitmap& dst, int x, int y, int op)
{
    op = std::clamp(op, 0, 100);
    ref_blend(src, &mask, dst, x, y, [op](int s, int d, const std::uint8_t*, const std::uint8_t* mp) {
        if (black(mp))
            return -1;
        // alpha = (m - (255 - 2.55 op)) / 255 with m = S / 3: in 15300ths,
        // 20 S - 15300 + 153 op.
        const long long S = mp[0] + mp[1] + mp[2];
        // Negative alpha is floored at 0. White at opacity 50 gives n = 15300 - 15300 + 7650 =
        // 7650, exactly one half.
        const long long n = std::max(0LL, 20 * S - 15300 + 153LL * op);
        return int(std::min<long long>(255, round_even(s * n, 15300) + round_even(d * (15300 - n), 15300)));
    });
}

// The blur works in place: rows from the last to the first, pixels from left to right. Row y + 1
// and pixel x - 1 therefore already hold new values when they are read. Neighbours outside the
// picture count as 0, the pixel itself is left out, and the sum of four is divided by 4 with
// truncation. Only the three colour bytes change.
void ref_blur(Bitmap& b)
{
    const int n = bpp_of(b), w = b.width(), h = b.height();
    auto at = [&](int x, int y, int c) -> int {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return b.row(y)[x * n + c];
    };
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = (at(x, y + 1, c) + at(x, y - 1, c) + at(x - 1, y, c) + at(x + 1, y, c)) / 4;
                b.row(y)[x * n + c] = std::uint8_t(v);
            }
}

// ---- pictures ---------------------------------------------------------------

// Random bytes (a fixed sequence per seed), with about one pixel in eight
// pure black and one in sixteen pure white; the fourth byte of a 32-bit pixel
// random as well.
Bitmap noisy(int w, int h, PixelFormat f, std::uint32_t seed)
{
    // Each pixel draws a kind from the low 4 bits. 0 and 1 make it black (2 in 16) and 2 makes it
    // white (1 in 16). The byte loop runs over all n bytes, so the fourth byte of a 32-bit pixel
    // is random too.
    Bitmap b = Bitmap::make(w, h, f);
    const int n = f == PixelFormat::Bit24 ? 3 : 4;
    std::uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // Each step is a linear congruential update. The low 8 bits are dropped and the bits above
        // them are used.
        return s >> 8;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.row(y) + std::size_t(x) * n;
            const std::uint32_t kind = next() & 15;
            for (int c = 0; c < n; ++c)
                p[c] = std::uint8_t(next());
            if (kind < 2)
                p[0] = p[1] = p[2] = 0;
            else if (kind == 2)
                p[0] = p[1] = p[2] = 255;
        }
    return b;
}

// The vector paths this processor can run.
std::vector<SimdLevel> levels()
{
    // Baseline is always tested. The cast to int assumes SimdLevel is ordered Baseline < Avx2 <
    // Avx512, so a processor that reaches Avx512 also gets Avx2.
    std::vector<SimdLevel> v{SimdLevel::Baseline};
    for (SimdLevel l : {SimdLevel::Avx2, SimdLevel::Avx512})
        if (int(detail::best_simd_level()) >= int(l))
            v.push_back(l);
    return v;
}

// The guard forces one vector path for its scope and restores the best level when it ends. A
// failing ASSERT returns from the test, and later tests still run at the best level.
struct LevelGuard {
    explicit LevelGuard(SimdLevel l) { detail::force_simd_level(l); }
    ~LevelGuard() { detail::force_simd_level(detail::best_simd_level()); }
};

std::string level_name(SimdLevel l)
{
    return l == SimdLevel::Avx512 ? "avx512" : l == SimdLevel::Avx2 ? "avx2" : "baseline";
}

// Row widths around the vector widths, including a 24-bit row whose bytes
// are not a multiple of 4 (so the row padding is there).
const int kWidths[] = {1, 5, 15, 16, 17, 33, 71, 130};

// ---- the tests --------------------------------------------------------------

TEST(ExactBytes, ColourEffects)
{
    // fast is the library call and ref is the scalar formula above. Both run on identical copies.
    struct Op {
        std::string name;
        std::function<void(Bitmap&)> fast, ref;
    };
    const Op ops[] = {
        {"gamma", [](Bitmap& b) { pic_gm(b); }, ref_gm},
        {"grey", [](Bitmap& b) { pic_nocolor(b); }, ref_nocolor},
        {"saturation 90", [](Bitmap& b) { pic_saturation(b, 90); }, [](Bitmap& b) { ref_saturation(b, 90); }},
        {"saturation -255", [](Bitmap& b) { pic_saturation(b, -255); }, [](Bitmap& b) { ref_saturation(b, -255); }},
        {"saturation 255", [](Bitmap& b) { pic_saturation(b, 255); }, [](Bitmap& b) { ref_saturation(b, 255); }},
        {"saturation -37", [](Bitmap& b) { pic_saturation(b, -37); }, [](Bitmap& b) { ref_saturation(b, -37); }},
        {"contrast 40",
         [](Bitmap& b) { pic_contrast(b, 40, 0, 0, b.width() - 1, b.height() - 1); },
         [](Bitmap& b) { ref_contrast(b, 40); }},
        {"contrast -63",
         [](Bitmap& b) { pic_contrast(b, -63, 0, 0, b.width() - 1, b.height() - 1); },
         [](Bitmap& b) { ref_contrast(b, -63); }},
        {"blur", [](Bitmap& b) { pic_blur(b); }, ref_blur},
    };
    for (SimdLevel level : levels()) {
        LevelGuard guard(level);
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32})
            for (int w : kWidths)
                for (const Op& op : ops) {
                    // The seed comes only from the width, so every level and op sees the same
                    // input for a given width and format.
                    const Bitmap in = noisy(w, 7, f, std::uint32_t(w));
                    Bitmap got = in, want = in;
                    op.fast(got);
                    op.ref(want);
                    ASSERT_EQ(got, want) << op.name << ", " << level_name(level) << ", " << int(f) << " bits, width "
                                         << w;
                }
    }
}

TEST(ExactBytes, Blends)
{
    // Every op takes a mask and an offset so they can share one loop; the ops that need neither
    // ignore them.
    struct Op {
        std::string name;
        std::function<void(const Bitmap& src, const Bitmap& mask, Bitmap& dst, int x, int y)> fast, ref;
    };
    std::vector<Op> ops;
    // The weights include 0, 100 and 50, the truncating branch of text_mix.
    for (int k : {0, 1, 30, 40, 48, 50, 77, 100}) {
        const std::string ks = std::to_string(k);
        ops.push_back({"text_mix " + ks,
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int, int) { text_mix(s, d, k); },
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int, int) { ref_text_mix(s, d, k); }});
        ops.push_back({"color_add " + ks,
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) {
                           color_add(s, d, x, y, k, AddMode::Add);
                       },
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) {
                           ref_color_add(s, d, x, y, k, AddMode::Add);
                       }});
        ops.push_back({"color_sub " + ks,
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) {
                           color_add(s, d, x, y, k, AddMode::Subtract);
                       },
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) {
                           ref_color_add(s, d, x, y, k, AddMode::Subtract);
                       }});
        ops.push_back({"color_mix " + ks,
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) { color_mix(s, d, x, y, k); },
                       [k](const Bitmap& s, const Bitmap&, Bitmap& d, int x, int y) { ref_color_mix(s, d, x, y, k); }});
        ops.push_back({"color_mask " + ks,
                       [k](const Bitmap& s, const Bitmap& m, Bitmap& d, int x, int y) { color_mask(s, m, d, x, y, k); },
                       [k](const Bitmap& s, const Bitmap& m, Bitmap& d, int x, int y) {
                           ref_color_mask(s, m, d, x, y, k);
                       }});
    }
    // With a destination w + 3 wide and 8 high, (-3, 2) runs off the left edge and fills rows 2 to
    // 7 exactly. (5, -1) runs off the top and past the right edge.
    const std::pair<int, int> places[] = {{0, 0}, {-3, 2}, {5, -1}};
    for (SimdLevel level : levels()) {
        LevelGuard guard(level);
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32})
            for (int w : kWidths)
                for (auto [x, y] : places) {
                    // The source and mask are always 24-bit, as the reference reads them at 3
                    // bytes. Only the destination format varies.
                    const Bitmap src = noisy(w, 6, PixelFormat::Bit24, std::uint32_t(w + 100));
                    // A mask a little narrower than the source: black beyond it.
                    const Bitmap mask = noisy(std::max(1, w - 2), 6, PixelFormat::Bit24, std::uint32_t(w + 200));
                    const Bitmap base = noisy(w + 3, 8, f, std::uint32_t(w + 300));
                    for (const Op& op : ops) {
                        Bitmap got = base, want = base;
                        op.fast(src, mask, got, x, y);
                        op.ref(src, mask, want, x, y);
                        ASSERT_EQ(got, want) << op.name << ", " << level_name(level) << ", " << int(f)
                                             << " bits, width " << w << " at " << x << "," << y;
                    }
                }
    }
}

// Every pair of source and destination byte at every weight: the blends'
// divisions are exact over the whole range, not just on the pixels above.
TEST(ExactBytes, BlendsOverEveryByteAndWeight)
{
    // Along x the source channels are 255 - x, x and x; along y the destination channels vary. In
    // each channel every source byte therefore meets every destination byte.
    Bitmap src = Bitmap::make(256, 256, PixelFormat::Bit24), dst = src;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            test::put(src, x, y, {std::uint8_t(255 - x), std::uint8_t(x), std::uint8_t(x)});
            test::put(dst, x, y, {std::uint8_t((y * 7) & 255), std::uint8_t(255 - y), std::uint8_t(y)});
        }
    for (int k = 0; k <= 100; ++k) {
        Bitmap mix = dst, text = dst, add = dst, sub = dst;
        // The references are computed once per weight, outside the level loop. Every vector path
        // is compared with the same bytes.
        ref_color_mix(src, mix, 0, 0, k);
        ref_text_mix(src, text, k);
        ref_color_add(src, add, 0, 0, k, AddMode::Add);
        ref_color_add(src, sub, 0, 0, k, AddMode::Subtract);
        for (SimdLevel level : levels()) {
            LevelGuard guard(level);
            Bitmap a = dst;
            color_mix(src, a, 0, 0, k);
            ASSERT_EQ(a, mix) << "color_mix " << k << ", " << level_name(level);
            a = dst;
            text_mix(src, a, k);
            ASSERT_EQ(a, text) << "text_mix " << k << ", " << level_name(level);
            a = dst;
            color_add(src, a, 0, 0, k, AddMode::Add);
            ASSERT_EQ(a, add) << "color_add " << k << ", " << level_name(level);
            a = dst;
            color_add(src, a, 0, 0, k, AddMode::Subtract);
            ASSERT_EQ(a, sub) << "color_sub " << k << ", " << level_name(level);
        }
    }
}

// The mask blend over every mask sum and every source and destination byte,
// at every opacity: alpha takes every one of its 15,301 values.
TEST(ExactBytes, ColorMaskOverEveryLevel)
{
    // The 766 columns give mask sums 0 to 765. x fills the mask's third byte to 255, then the
    // second, then the first, so S = x. The rows run source and destination bytes over 0 to 255.
    Bitmap src = Bitmap::make(766, 256, PixelFormat::Bit24), mask = src, dst = src;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 766; ++x) {
            test::put(src, x, y, {std::uint8_t(y), std::uint8_t(y), std::uint8_t(255 - y)});
            test::put(dst, x, y, {std::uint8_t(y), std::uint8_t(255 - y), std::uint8_t((y * 7) & 255)});
            const int b = std::min(x, 255), g = std::min(std::max(x - 255, 0), 255), r = std::max(x - 510, 0);
            test::put(mask, x, y, {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        }
    for (int op = 0; op <= 100; ++op) {
        Bitmap want = dst;
        // The reference is worked once per opacity and every forced level must match it.
        ref_color_mask(src, mask, want, 0, 0, op);
        for (SimdLevel level : levels()) {
            LevelGuard guard(level);
            Bitmap got = dst;
            color_mask(src, mask, got, 0, 0, op);
            ASSERT_EQ(got, want) << "color_mask " << op << ", " << level_name(level);
        }
    }
}

// Grey and saturation over every colour (a 4096 x 4096 picture holds each of
// the 2^24 once).
TEST(ExactBytes, GreyAndSaturationOverEveryColour)
{
    Bitmap all = Bitmap::make(4096, 4096, PixelFormat::Bit24);
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            // c runs from 0 to 2^24 - 1, and its three bytes become the pixel's channels, so no
            // colour repeats.
            const std::uint32_t c = std::uint32_t(y) * 4096 + std::uint32_t(x);
            test::put(all, x, y, {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    Bitmap want_grey = all;
    ref_nocolor(want_grey);
    Bitmap want_sat = all;
    // Saturation is checked at a single value, 173, across all colours.
    ref_saturation(want_sat, 173);
    for (SimdLevel level : levels()) {
        LevelGuard guard(level);
        Bitmap grey = all;
        pic_nocolor(grey);
        EXPECT_EQ(grey, want_grey) << level_name(level);
        Bitmap sat = all;
        pic_saturation(sat, 173);
        EXPECT_EQ(sat, want_sat) << level_name(level);
    }
}

}  // namespace
}  // namespace lumtrex
