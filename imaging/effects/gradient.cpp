/*
 * Paints a vertical gradient, one solid colour per row. step interpolates each channel from
 * colour1 towards colour2, and drawback first resets pictures that are not 24 or 32 bits to 24
 * bits at the same size.
 */
#include "imaging/effects/gradient.h"

#include <cmath>
#include <cstdint>

namespace lumtrex {

namespace {

std::uint8_t step(int from, int to, int k, int h)
{
    // Example: from 0 to 255 with h = 2 gives 128 for k = 0 (127.5 rounds to even) and 255 for k =
    // 1.
    return std::uint8_t(std::nearbyint(from + double(k + 1) * double(to - from) / double(h)));
}

}  // namespace

void drawback(Bitmap& bmp, Rgb colour1, Rgb colour2)
{
    if (bmp.empty())
        return;
    if (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32) {
        const int w = bmp.width(), h = bmp.height();
        // If the reset fails, nothing is painted.
        if (!bmp.reset(w, h, PixelFormat::Bit24))
            return;
    }
    const int h = bmp.height();
    for (int k = 0; k < h; ++k) {
        const Rgb c{step(colour1.r, colour2.r, k, h), step(colour1.g, colour2.g, k, h),
                    step(colour1.b, colour2.b, k, h)};
        const int bpp = bmp.format() == PixelFormat::Bit24 ? 3 : 4;
        std::uint8_t* p = bmp.row(k);
        for (int x = 0; x < bmp.width(); ++x, p += bpp) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            if (bpp == 4)
                p[3] = 255;
        }
    }
}

}  // namespace lumtrex
