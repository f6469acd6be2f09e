#include "imaging/effects/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumtrex {

namespace {

constexpr double kPi = 3.14159265358979323846;

double bspline(double t)
{
    t = std::fabs(t);
    if (t < 1.0)
        return 0.5 * t * t * t - t * t + 2.0 / 3.0;
    if (t < 2.0) {
        t = 2.0 - t;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= kPi;
    return std::sin(x) / x;
}

double lanczos3(double t) { return std::fabs(t) < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0; }

double box(double t) { return (t > -0.5 && t <= 0.5) ? 1.0 : 0.0; }

// The filters as one table, in the order of ResampleFilter.
constexpr ResampleKernel kKernels[] = {
    {bspline, 2.0},
    {lanczos3, 3.0},
    {box, 0.5},
};

// Whether the kernel leaves a side of unchanged size as it is: weight 1 at the
// pixel itself and 0 at every other whole distance (Lanczos, box). The cubic
// B-spline does not (1/6, 2/3, 1/6): it smooths even at scale 1.
bool interpolating(const ResampleKernel& k)
{
    for (int d = 1; d <= int(k.radius); ++d)
        if (std::fabs(k.weight(double(d))) > 1e-9)
            return false;
    return true;
}

// Reflects a source position into 0..n-1: a position before the first pixel
// is reflected about pixel 0, one past the last about the picture's edge, as
// often as it takes (kernels can be wider than a small picture). The two
// reflections repeat with period 2n - 1.
int mirror(long long j, int n)
{
    if (j < 0)
        j = -j;
    const long long period = 2LL * n - 1;
    const long long m = j % period;
    return int(m < n ? m : period - m);
}

// The weights of every output sample along one axis, folded onto a window of
// consecutive source samples: output i reads `count[i]` samples from
// `first[i]`, weighted by weights[at[i] ...]. `count` is a multiple of `align`
// (padding weights are 0), so a vector loop needs no tail.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> at;
    std::vector<std::int16_t> weights;
};

double axis_scale(int old_size, int new_size)
{
    if (old_size == 1 || new_size == 1)
        return double(new_size) / double(old_size);
    return double(new_size - 1) / double(old_size - 1);
}

bool build_taps(int old_size, int new_size, ResampleKernel kernel, int align, Taps& taps)
{
    const double scale = axis_scale(old_size, new_size);
    const double fscale = scale < 1.0 ? 1.0 / scale : 1.0;
    const double width = kernel.radius * fscale;
    try {
        taps.first.resize(std::size_t(new_size));
        taps.count.resize(std::size_t(new_size));
        taps.at.resize(std::size_t(new_size));
        taps.weights.clear();
        std::vector<double> w;
        std::vector<int> src, q;
        for (int i = 0; i < new_size; ++i) {
            const double center = double(i) / scale;
            const long long left = (long long)std::ceil(center - width);
            const long long right = (long long)std::floor(center + width);
            w.clear();
            src.clear();
            double total = 0.0;
            for (long long j = left; j <= right; ++j) {
                const double v = kernel.weight((center - double(j)) / fscale) / fscale;
                if (v == 0.0)
                    continue;
                w.push_back(v);
                src.push_back(mirror(j, old_size));
                total += v;
            }
            if (w.empty() || total == 0.0) {
                // No kernel value reached a pixel: take the nearest one.
                w.assign(1, 1.0);
                src.assign(1, mirror((long long)std::nearbyint(center), old_size));
                total = 1.0;
            }
            // 8-bit fixed point, normalised; what rounding leaves over goes to
            // the largest weight so the weights sum to exactly 256.
            q.resize(w.size());
            int sum = 0;
            std::size_t largest = 0;
            for (std::size_t k = 0; k < w.size(); ++k) {
                q[k] = int(std::nearbyint(w[k] / total * 256.0));
                sum += q[k];
                if (w[k] > w[largest])
                    largest = k;
            }
            q[largest] += 256 - sum;

            int lo = old_size, hi = -1;
            for (std::size_t k = 0; k < q.size(); ++k)
                if (q[k] != 0) {
                    lo = std::min(lo, src[k]);
                    hi = std::max(hi, src[k]);
                }
            // q cannot be all zero: it sums to 256.
            int n = hi - lo + 1;
            n = (n + align - 1) / align * align;
            const std::size_t at = taps.weights.size();
            taps.weights.resize(at + std::size_t(n), 0);
            for (std::size_t k = 0; k < q.size(); ++k)
                if (q[k] != 0)
                    taps.weights[at + std::size_t(src[k] - lo)] += std::int16_t(q[k]);
            taps.first[std::size_t(i)] = lo;
            taps.count[std::size_t(i)] = n;
            taps.at[std::size_t(i)] = at;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A fixed-point sum with 8 fraction bits, rounded to nearest with halves to
// even, clamped to a byte.
inline std::uint8_t to_byte(std::int32_t s)
{
    const std::int32_t v = (s + 127 + ((s >> 8) & 1)) >> 8;
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Rows of 3-byte pixels the vertical pass reads: the source itself when the
// width is unchanged, else the horizontal pass's output.
struct Rows {
    const std::uint8_t* base = nullptr;
    std::size_t stride = 0;
    const std::uint8_t* row(int y) const { return base + std::size_t(y) * stride; }
};

#if defined(__SSE2__)
inline std::int32_t hsum(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}
#endif

// Dot product of `n` (a multiple of 8) 16-bit samples with 16-bit weights.
inline std::int32_t dot(const std::int16_t* s, const std::int16_t* w, int n)
{
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < n; k += 8)
        acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k))));
    return hsum(acc);
#else
    std::int32_t acc = 0;
    for (int k = 0; k < n; ++k)
        acc += std::int32_t(s[k]) * std::int32_t(w[k]);
    return acc;
#endif
}

// Horizontal pass: every source row to new_width pixels into `out` (rows of
// out_stride bytes). Each row is first split into three 16-bit channel planes
// so that a window of taps is one run of consecutive samples.
void horizontal(const Bitmap& src, const Taps& taps, int new_width, std::uint8_t* out, std::size_t out_stride)
{
    const int w = src.width();
    // Eight zero samples past the end let the last window read whole blocks.
    std::vector<std::int16_t> planes(3 * (std::size_t(w) + 8), 0);
    std::int16_t* pb = planes.data();
    std::int16_t* pg = pb + w + 8;
    std::int16_t* pr = pg + w + 8;
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* s = src.row(y);
        for (int x = 0; x < w; ++x) {
            pb[x] = s[3 * x];
            pg[x] = s[3 * x + 1];
            pr[x] = s[3 * x + 2];
        }
        std::uint8_t* d = out + std::size_t(y) * out_stride;
        for (int x = 0; x < new_width; ++x) {
            const std::int16_t* wt = taps.weights.data() + taps.at[std::size_t(x)];
            const int f = taps.first[std::size_t(x)], n = taps.count[std::size_t(x)];
            d[3 * x] = to_byte(dot(pb + f, wt, n));
            d[3 * x + 1] = to_byte(dot(pg + f, wt, n));
            d[3 * x + 2] = to_byte(dot(pr + f, wt, n));
        }
    }
}

// Vertical pass: every output row is a weighted sum of whole input rows,
// byte by byte (the pixel layout does not matter here).
void vertical(const Rows& in, const Taps& taps, Bitmap& dst)
{
    const std::size_t bytes = std::size_t(dst.width()) * 3;
    std::vector<const std::uint8_t*> rows;
    std::vector<std::int16_t> wts;
    for (int y = 0; y < dst.height(); ++y) {
        rows.clear();
        wts.clear();
        const std::int16_t* wt = taps.weights.data() + taps.at[std::size_t(y)];
        for (int k = 0; k < taps.count[std::size_t(y)]; ++k)
            if (wt[k] != 0) {
                rows.push_back(in.row(taps.first[std::size_t(y)] + k));
                wts.push_back(wt[k]);
            }
        if (rows.size() % 2) {  // a zero-weight partner for the last tap
            rows.push_back(rows.back());
            wts.push_back(0);
        }
        std::uint8_t* d = dst.row(y);
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi32(127);
        const __m128i one = _mm_set1_epi32(1);
        auto round_shift = [&](__m128i s) {
            const __m128i odd = _mm_and_si128(_mm_srai_epi32(s, 8), one);
            return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(s, bias), odd), 8);
        };
        for (; i + 16 <= bytes; i += 16) {
            __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
            for (std::size_t k = 0; k < rows.size(); k += 2) {
                // Interleave the two rows' samples so one madd forms
                // s0 * w0 + s1 * w1 for four samples at once.
                const std::uint32_t pair =
                    std::uint32_t(std::uint16_t(wts[k])) | (std::uint32_t(std::uint16_t(wts[k + 1])) << 16);
                const __m128i wv = _mm_set1_epi32(int(pair));
                const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
                const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i));
                const __m128i lo = _mm_unpacklo_epi8(r0, r1);  // s0 s1 pairs, bytes
                const __m128i hi = _mm_unpackhi_epi8(r0, r1);
                a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wv));
                a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wv));
                a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wv));
                a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wv));
            }
            // packs saturates to 16 bits, packus to 0..255: the clamp.
            const __m128i w01 = _mm_packs_epi32(round_shift(a0), round_shift(a1));
            const __m128i w23 = _mm_packs_epi32(round_shift(a2), round_shift(a3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(w01, w23));
        }
#endif
        for (; i < bytes; ++i) {
            std::int32_t s = 0;
            for (std::size_t k = 0; k < rows.size(); ++k)
                s += std::int32_t(rows[k][i]) * wts[k];
            d[i] = to_byte(s);
        }
    }
}

}  // namespace

ResampleKernel resample_kernel(ResampleFilter filter) { return kKernels[int(filter)]; }

namespace {

// `reuse`: the caller's own 24-bit source, which the horizontal pass may overwrite.
Bitmap resample_from(const Bitmap& src_in, Bitmap* reuse, int new_width, int new_height, ResampleFilter filter)
{
    if (src_in.empty() || new_width < 1 || new_height < 1)
        return {};
    Bitmap converted;
    if (src_in.format() != PixelFormat::Bit24) {
        converted = to_24(src_in);
        if (converted.empty())
            return {};
        reuse = &converted;
    }
    const Bitmap& src = converted.empty() ? src_in : converted;
    const ResampleKernel kernel = resample_kernel(filter);

    Bitmap dst;
    if (!dst.reset_for_overwrite(new_width, new_height, PixelFormat::Bit24))
        return {};

    const int old_w = src.width(), old_h = src.height();
    Rows rows{src.data(), src.stride()};
    ScratchBytes temp;  // every byte written by the horizontal pass
    const bool copy_same_size = interpolating(kernel);
    if (new_width != old_w || !copy_same_size) {
        Taps h;
        if (!build_taps(old_w, new_width, kernel, 8, h))
            return {};
        const std::size_t stride = std::size_t(new_width) * 3;
        if (std::size_t(old_h) > Bitmap::kMaxBytes / stride)
            return {};
        std::uint8_t* out = nullptr;
        // Row y of the output ends at (y + 1) * stride, at or before where
        // source row y + 1 starts: no row is overwritten before it is read.
        if (reuse && stride <= reuse->stride()) {
            out = reuse->data();
        } else {
            try {
                temp.resize(stride * std::size_t(old_h));
            } catch (const std::bad_alloc&) {
                return {};
            }
            out = temp.data();
        }
        horizontal(src, h, new_width, out, stride);
        rows = Rows{out, stride};
    }
    if (new_height != old_h || !copy_same_size) {
        Taps v;
        if (!build_taps(old_h, new_height, kernel, 1, v))
            return {};
        vertical(rows, v, dst);
    } else {
        const std::size_t bytes = std::size_t(new_width) * 3;
        for (int y = 0; y < new_height; ++y)
            std::memcpy(dst.row(y), rows.row(y), bytes);
    }
    return dst;
}

}  // namespace

Bitmap resample(const Bitmap& src, int new_width, int new_height, ResampleFilter filter)
{
    return resample_from(src, nullptr, new_width, new_height, filter);
}

Bitmap resample(Bitmap&& src, int new_width, int new_height, ResampleFilter filter)
{
    Bitmap own = std::move(src);
    src = Bitmap();
    return resample_from(own, &own, new_width, new_height, filter);
}

}  // namespace lumtrex
