#include "imaging/effects/blur.h"

#include "imaging/effects/blend.h"
#include "imaging/effects/depth_rule.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumtrex {

namespace {

template <int Bpp>
void blur_pass(Bitmap& pic)
{
    const int w = pic.width(), h = pic.height();
    const std::size_t bytes = std::size_t(w) * Bpp;
    // Neighbour rows beyond the picture read as zeros.
    const std::vector<std::uint8_t> zeros(bytes, 0);
    // The sums of the pixel below (already blurred) and the pixel above (not
    // yet) of every pixel of the row, formed for the whole row first; only the
    // left-to-right chain through the left neighbour is sequential.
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
        blur_pass<4>(pic);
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
