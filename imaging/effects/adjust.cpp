#include "imaging/effects/adjust.h"

#include "imaging/effects/adjust_rows.h"
#include "imaging/effects/channel_ops.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/simd_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumtrex {

namespace {

std::uint8_t clamp_byte(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Prepares a picture for an effect of this family: raised to 24 bits when
// below; false when there is nothing to work on.
bool prepare(Bitmap& pic)
{
    ensure_true_colour(pic);
    return !pic.empty();
}

int bytes_per_pixel(const Bitmap& pic) { return pic.format() == PixelFormat::Bit24 ? 3 : 4; }

}  // namespace

void pic_light(Bitmap& pic, int v)
{
    if (!prepare(pic))
        return;
    const int delta[3] = {v, v, v};
    detail::add_clamped(pic, delta);
}

void pic_rgb(Bitmap& pic, int blue, int green, int red)
{
    if (!prepare(pic))
        return;
    const int delta[3] = {blue, green, red};
    detail::add_clamped(pic, delta);
}

void pic_contrast(Bitmap& pic, int v, int x1, int y1, int x2, int y2)
{
    if (!prepare(pic))
        return;
    v = std::clamp(v, -100, 100);
    int k = v + 100;
    if (k > 100)
        k = k * k / 100;

    const int w = pic.width(), h = pic.height();
    int cx0, cx1, cy0, cy1;
    if (x1 == x2 || y1 == y2) {
        cx0 = 1, cx1 = w - 1, cy0 = 1, cy1 = h - 1;
    } else {
        cx0 = std::min(x1, x2), cx1 = std::max(x1, x2);
        cy0 = std::min(y1, y2), cy1 = std::max(y1, y2);
    }
    cx0 = std::max(cx0, 1), cy0 = std::max(cy0, 1);
    cx1 = std::min(cx1, w - 1), cy1 = std::min(cy1, h - 1);
    if (cx0 > cx1 || cy0 > cy1)
        return;

    std::uint64_t sum[3];
    detail::channel_sums(pic, cx0, cy0, cx1, cy1, sum);
    const std::uint64_t count = std::uint64_t(cx1 - cx0 + 1) * std::uint64_t(cy1 - cy0 + 1);

    int mean[3];
    for (int c = 0; c < 3; ++c)
        mean[c] = int(sum[c] / count);
    if (pic.format() == PixelFormat::Bit24 && detail::use_avx2()) {
        const std::size_t n = std::size_t(cx1 - cx0 + 1);
        for (int y = cy0; y <= cy1; ++y) {
            std::uint8_t* row = pic.row(y) + 3 * std::size_t(cx0);
            for (std::size_t i = 3 * detail::contrast_run24(row, n, k, mean); i < 3 * n; ++i) {
                const int m = mean[i % 3];
                row[i] = clamp_byte(m + k * (row[i] - m) / 100);
            }
        }
        return;
    }
    std::uint8_t lut[3][256];
    for (int c = 0; c < 3; ++c) {
        const int m = mean[c];
        for (int i = 0; i < 256; ++i)
            lut[c][i] = clamp_byte(m + k * (i - m) / 100);
    }
    const std::uint8_t* const tables[3] = {lut[0], lut[1], lut[2]};
    detail::map_channels(pic, tables, cx0, cy0, cx1, cy1);
}

void pic_saturation(Bitmap& pic, int v)
{
    if (!prepare(pic))
        return;
    v = std::clamp(v, -255, 255);
    int t[256];
    for (int i = 0; i < 256; ++i)
        t[i] = (i * (v + 255)) >> 8;
    if (pic.format() == PixelFormat::Bit24 && detail::use_avx2()) {
        // Vector loop over the rows; the few pixels at each row's end by
        // the formula.
        for (int y = 0; y < pic.height(); ++y) {
            std::uint8_t* row = pic.row(y);
            const int w = pic.width();
            for (int x = int(detail::saturation_run24(row, std::size_t(w), v + 255)); x < w; ++x) {
                std::uint8_t* p = row + 3 * x;
                const int sum = p[0] + p[1] + p[2];
                const int g = sum / 3 - t[sum / 3];
                for (int c = 0; c < 3; ++c)
                    p[c] = clamp_byte(g + t[p[c]]);
            }
        }
        return;
    }
    // The result of a channel c in a pixel of sum s is one entry of a table
    // per s: clamp(s div 3 - T[s div 3] + T[c]). A large picture gets every
    // row at once, a small one each row on first use.
    constexpr int kSums = 766;
    std::vector<std::uint8_t> rows(std::size_t(kSums) * 256);
    std::vector<char> built(kSums, 0);
    auto build = [&](int s) {
        std::uint8_t* r = rows.data() + std::size_t(s) * 256;
        const int g = s / 3 - t[s / 3];
        for (int c = 0; c < 256; ++c)
            r[c] = clamp_byte(g + t[c]);
        built[std::size_t(s)] = 1;
    };
    const bool eager = (long long)pic.width() * pic.height() >= 4 * kSums;
    if (eager)
        for (int s = 0; s < kSums; ++s)
            build(s);

    // Locals only in the loop: a store through std::uint8_t* may alias any
    // object whose address is taken, which would force reloads per byte.
    const std::uint8_t* const tab = rows.data();
    const char* const done = built.data();
    const int bpp = bytes_per_pixel(pic), w = pic.width();
    for (int y = 0; y < pic.height(); ++y) {
        std::uint8_t* p = pic.row(y);
        for (int x = 0; x < w; ++x, p += bpp) {
            const int s = p[0] + p[1] + p[2];
            if (!eager && !done[s])
                build(s);
            const std::uint8_t* r = tab + std::size_t(s) * 256;
            const std::uint8_t b = r[p[0]], g = r[p[1]], red = r[p[2]];
            p[0] = b, p[1] = g, p[2] = red;
        }
    }
}

void pic_gm(Bitmap& pic)
{
    if (!prepare(pic))
        return;
    std::uint8_t lut[256];
    for (int c = 0; c < 256; ++c)
        lut[c] = clamp_byte(int(std::nearbyint(255.0 * std::pow(c / 256.0, 0.45))));
    const std::uint8_t* const tables[3] = {lut, lut, lut};
    detail::map_channels(pic, tables);
}

void pic_negative(Bitmap& pic)
{
    if (pic.empty())
        return;
    switch (pic.format()) {
    case PixelFormat::Bit24:
    case PixelFormat::Bit32: detail::invert_channels(pic); return;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: {
        // Inverting every bit of a 5-bit field gives 31 - c, the negative at
        // this depth; the unused top bit of an x-5-5-5 pixel is kept.
        const std::uint16_t mask = pic.format() == PixelFormat::Bit15 ? 0x7fff : 0xffff;
        for (int y = 0; y < pic.height(); ++y) {
            std::uint8_t* r = pic.row(y);
            for (int x = 0; x < pic.width(); ++x) {
                r[2 * x] ^= std::uint8_t(mask & 0xff);
                r[2 * x + 1] ^= std::uint8_t(mask >> 8);
            }
        }
        return;
    }
    default: {
        // Indexed pictures: the colours live in the palette; inverting the
        // indices instead would map pixels onto unrelated entries.
        Palette p = pic.palette();
        for (Rgb& c : p)
            c = {std::uint8_t(255 - c.r), std::uint8_t(255 - c.g), std::uint8_t(255 - c.b)};
        pic.set_palette(std::move(p));
        return;
    }
    }
}

void pic_nocolor(Bitmap& pic)
{
    if (!prepare(pic))
        return;
    if (pic.format() == PixelFormat::Bit24 && detail::use_avx2()) {
        for (int y = 0; y < pic.height(); ++y) {
            std::uint8_t* row = pic.row(y);
            const int w = pic.width();
            for (int x = int(detail::grey_run24(row, std::size_t(w))); x < w; ++x) {
                std::uint8_t* p = row + 3 * x;
                const int n = 114 * p[0] + 587 * p[1] + 299 * p[2];
                const int q = n / 1000, r = n - 1000 * q;
                p[0] = p[1] = p[2] = std::uint8_t(q + (r + (q & 1) > 500));
            }
        }
        return;
    }
    // n = 1000 * (0.299 red + 0.587 green + 0.114 blue) is an integer of at
    // most 255000; grey[n] is n / 1000 rounded, a true half to even.
    std::vector<std::uint8_t> grey(255001);
    for (int q = 0, n = 0; q <= 255; ++q)
        for (int r = 0; r < 1000 && n <= 255000; ++r, ++n)
            grey[std::size_t(n)] = std::uint8_t(q + ((r > 500) | ((r == 500) & (q & 1))));
    const std::uint8_t* g = grey.data();
    const int bpp = bytes_per_pixel(pic);
    for (int y = 0; y < pic.height(); ++y) {
        std::uint8_t* p = pic.row(y);
        for (int x = 0; x < pic.width(); ++x, p += bpp) {
            const std::uint8_t v = g[114 * p[0] + 587 * p[1] + 299 * p[2]];
            p[0] = v, p[1] = v, p[2] = v;
        }
    }
}

}  // namespace lumtrex
