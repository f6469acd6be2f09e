#include "imaging/effects/blend.h"

#include "imaging/effects/blend_rows.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/mask_row.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumtrex {

namespace {

// `b` itself when it is 24 bits, else its 24-bit copy kept in `holder`.
const Bitmap& as_24(const Bitmap& b, Bitmap& holder)
{
    if (b.format() == PixelFormat::Bit24)
        return b;
    holder = to_24(b);
    return holder;
}

// The part of a source placed at (x, y) that lies on the destination:
// source columns c0..c1-1 and rows r0..r1-1.
struct Clip {
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};

Clip clip(const Bitmap& src, const Bitmap& dst, int x, int y)
{
    // In 64 bits, and held to the source's size, so that no placement near
    // the ends of the int range can wrap around.
    const long long sw = src.width(), sh = src.height();
    Clip c;
    c.c0 = int(std::clamp<long long>(-(long long)x, 0, sw));
    c.c1 = int(std::clamp<long long>((long long)dst.width() - x, 0, sw));
    c.r0 = int(std::clamp<long long>(-(long long)y, 0, sh));
    c.r1 = int(std::clamp<long long>((long long)dst.height() - y, 0, sh));
    return c;
}

// A blend of one source byte into one destination byte, as a table over both:
// out = table[s * 256 + d]. For 32-bit destinations, whose pixels the
// 24-bit source does not line up with byte for byte.
using PairTable = std::vector<std::uint8_t>;

PairTable pair_table(detail::PairOp op, int k)
{
    PairTable t(256 * 256);
    for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; ++d)
            t[std::size_t(s * 256 + d)] = detail::pair_byte(op, k, s, d);
    return t;
}

// Applies `op` at weight k to every byte of the clipped source rows; when
// `skip_black`, pure black source pixels are left out.
void apply_pairs(const Bitmap& src, Bitmap& dst, int x, int y, const Clip& c, detail::PairOp op, int k,
                 bool skip_black)
{
    const int n = c.c1 - c.c0;
    if (dst.format() == PixelFormat::Bit24) {
        for (int r = c.r0; r < c.r1; ++r)
            detail::blend_row24(op, k, skip_black, src.row(r) + 3 * std::size_t(c.c0),
                                dst.row(y + r) + 3 * std::size_t(x + c.c0), std::size_t(n));
        return;
    }
    const PairTable t = pair_table(op, k);
    const std::uint8_t* tab = t.data();
    for (int r = c.r0; r < c.r1; ++r) {
        const std::uint8_t* s = src.row(r) + 3 * std::size_t(c.c0);
        std::uint8_t* d = dst.row(y + r) + std::size_t(x + c.c0) * 4;
        for (int i = 0; i < n; ++i, s += 3, d += 4) {
            if (skip_black && (s[0] | s[1] | s[2]) == 0)
                continue;
            d[0] = tab[s[0] << 8 | d[0]];
            d[1] = tab[s[1] << 8 | d[1]];
            d[2] = tab[s[2] << 8 | d[2]];
        }
    }
}

// The pixel loop of color_mask. Each mask sum above `min_sum` selects 512
// bytes of `tab`: s * alpha for s = 0..255, then d * (1 - alpha). With
// `Eager` every such table is built; otherwise `build` makes one when its sum
// first occurs. Every value the loop needs is held in a local: a store
// through std::uint8_t* may alias any object whose address is taken, which
// would force reloads after every byte.
template <bool Eager, class Build>
void mask_rows(const Bitmap& src, const Bitmap& mask, Bitmap& dst, int x, int y, const Clip& c, int min_sum,
               const std::uint8_t* tab, const char* done, Build& build)
{
    const int dbpp = dst.format() == PixelFormat::Bit24 ? 3 : 4;
    const int n = c.c1 - c.c0;
    for (int r = c.r0; r < c.r1; ++r) {
        const std::uint8_t* s = src.row(r) + 3 * std::size_t(c.c0);
        const std::uint8_t* m = mask.row(r) + 3 * std::size_t(c.c0);
        std::uint8_t* d = dst.row(y + r) + std::size_t(x + c.c0) * std::size_t(dbpp);
        for (int i = 0; i < n; ++i, s += 3, m += 3, d += dbpp) {
            const int sum = m[0] + m[1] + m[2];
            if (sum <= min_sum)
                continue;
            if (!Eager && !done[sum])
                build(sum);
            const std::uint8_t* t = tab + std::size_t(sum) * 512;
            // round(s alpha) + round(d (1 - alpha)) is at most 256, and 256
            // - (256 >> 8) = 255: the clamp without a branch.
            const unsigned b0 = unsigned(t[s[0]]) + t[256 + d[0]];
            const unsigned b1 = unsigned(t[s[1]]) + t[256 + d[1]];
            const unsigned b2 = unsigned(t[s[2]]) + t[256 + d[2]];
            d[0] = std::uint8_t(b0 - (b0 >> 8));
            d[1] = std::uint8_t(b1 - (b1 >> 8));
            d[2] = std::uint8_t(b2 - (b2 >> 8));
        }
    }
}

}  // namespace

void text_mix(const Bitmap& src_in, Bitmap& dst, int weight)
{
    ensure_true_colour(dst);
    if (src_in.empty() || dst.empty())
        return;
    Bitmap holder;
    const Bitmap& src = as_24(src_in, holder);
    if (src.empty())
        return;
    const int a = std::clamp(weight, 0, 100);
    apply_pairs(src, dst, 0, 0, clip(src, dst, 0, 0), a == 50 ? detail::PairOp::Half : detail::PairOp::Mix, a, true);
}

void color_add(const Bitmap& src_in, Bitmap& dst, int x, int y, int opacity, AddMode mode)
{
    ensure_true_colour(dst);
    if (src_in.empty() || dst.empty())
        return;
    Bitmap holder;
    const Bitmap& src = as_24(src_in, holder);
    const Clip c = clip(src, dst, x, y);
    if (src.empty() || c.empty())
        return;
    const int k = std::clamp(opacity, 0, 100);
    // A black source byte adds round(k * 0) = 0, so the rule's skipping of
    // black pixels needs no test here.
    apply_pairs(src, dst, x, y, c, mode == AddMode::Add ? detail::PairOp::Add : detail::PairOp::Sub, k, false);
}

void color_mix(const Bitmap& src_in, Bitmap& dst, int x, int y, int opacity)
{
    ensure_true_colour(dst);
    if (src_in.empty() || dst.empty())
        return;
    Bitmap holder;
    const Bitmap& src = as_24(src_in, holder);
    const Clip c = clip(src, dst, x, y);
    if (src.empty() || c.empty())
        return;
    apply_pairs(src, dst, x, y, c, detail::PairOp::Mix, std::clamp(opacity, 0, 100), false);
}

void color_mask(const Bitmap& src_in, const Bitmap& mask_in, Bitmap& dst, int x, int y, int opacity)
{
    ensure_true_colour(dst);
    if (src_in.empty() || mask_in.empty() || dst.empty())
        return;
    Bitmap src_holder, mask_holder;
    const Bitmap& src = as_24(src_in, src_holder);
    const Bitmap& mask = as_24(mask_in, mask_holder);
    if (src.empty() || mask.empty())
        return;
    Clip c = clip(src, dst, x, y);
    // Beyond the mask's right and bottom edges the mask is black: nothing to do.
    c.c1 = std::min(c.c1, mask.width());
    c.r1 = std::min(c.r1, mask.height());
    if (c.empty())
        return;
    const int op = std::clamp(opacity, 0, 100);

    if (dst.format() == PixelFormat::Bit24 && detail::mask_pixels_vectorised()) {
        for (int r = c.r0; r < c.r1; ++r)
            detail::mask_pixels24(src.row(r) + 3 * std::size_t(c.c0), mask.row(r) + 3 * std::size_t(c.c0),
                                  dst.row(y + r) + 3 * std::size_t(x + c.c0), std::size_t(c.c1 - c.c0), op);
        return;
    }

    // With S the sum of the mask pixel's channels, alpha is exactly
    // (S / 3 - 255 + 2.55 op) / 255 = n / 15300 with n = 20 S - 15300 + 153 op,
    // so s * alpha = s n / 15300 is rounded from integers. n <= 15300 always,
    // and n <= 0 (alpha 0, black masks included) leaves the destination.
    // Per S the two products are 256-entry tables: all of them for a large
    // blend, else each on first use.
    constexpr int kDen = detail::kMaskDen;
    constexpr int kSums = 766;
    const int min_sum = (kDen - 153 * op) / 20;  // sums up to this give n <= 0
    std::unique_ptr<std::uint8_t[]> tables(new std::uint8_t[std::size_t(kSums) * 512]);
    std::vector<char> built(kSums, 0);
    auto build = [&](int sum) {
        std::uint8_t* t = tables.get() + std::size_t(sum) * 512;
        const int n = 20 * sum - kDen + 153 * op;
        for (int v = 0; v < 256; ++v) {
            t[v] = std::uint8_t(detail::div_round_even(v * n, kDen));                // s * alpha
            t[256 + v] = std::uint8_t(detail::div_round_even(v * (kDen - n), kDen));  // d * (1 - alpha)
        }
        built[std::size_t(sum)] = 1;
    };
    const bool eager = (long long)(c.c1 - c.c0) * (c.r1 - c.r0) >= 4 * kSums;
    if (eager) {
        for (int sum = min_sum + 1; sum < kSums; ++sum)
            build(sum);
        mask_rows<true>(src, mask, dst, x, y, c, min_sum, tables.get(), built.data(), build);
    } else {
        mask_rows<false>(src, mask, dst, x, y, c, min_sum, tables.get(), built.data(), build);
    }
}

}  // namespace lumtrex
