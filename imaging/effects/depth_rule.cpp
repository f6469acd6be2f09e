#include "imaging/effects/depth_rule.h"

namespace lumtrex {

int pixel_bytes(const Bitmap& bmp)
{
    switch (bmp.format()) {
    case PixelFormat::Bit8: return 1;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return 2;
    case PixelFormat::Bit24: return 3;
    case PixelFormat::Bit32: return 4;
    default: return 0;
    }
}

void ensure_true_colour(Bitmap& bmp)
{
    if (bmp.empty())
        return;
    if (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32)
        bmp = to_24(bmp);
}

int raise_to_24(Bitmap& work, int pic_bits)
{
    // pic_bits may be 0 (a depth that could not be told) for a picture held at
    // 24 or 32 bits; the rule still converts it, as the render expects 24 bits
    // after a raise. A picture held below 24 bits is raised whatever pic_bits
    // says, so no effect ever steps through packed or indexed pixels.
    const bool low_format = work.format() != PixelFormat::Bit24 && work.format() != PixelFormat::Bit32;
    if (pic_bits >= 24 && !low_format)
        return pic_bits;
    if (!work.empty() && work.format() != PixelFormat::Bit24)
        work = to_24(work);
    return pic_bits < 24 ? 24 : pic_bits;
}

}  // namespace lumtrex
