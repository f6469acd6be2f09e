/*
 * Maps pixel formats to pic_bits numbers and status text, and converts a picture to the format a
 * save writes. Bit counts do not round-trip: Bit15 reports 16 and output_format(16) gives Bit16,
 * so a 15-bit picture is saved as 16 bits, while 24 and any unlisted count give Bit24. The alpha
 * helpers decide whether a 32-bit picture is composited over white or simply has its fourth byte
 * dropped.
 */
#include "imaging/pixels/depth.h"

namespace lumtrex {

int pic_bits_for(PixelFormat f)
{
    switch (f) {
    case PixelFormat::Bit1: return 1;
    case PixelFormat::Bit4: return 4;
    case PixelFormat::Bit8: return 8;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return 16;
    case PixelFormat::Bit24: return 24;
    case PixelFormat::Bit32: return 32;
    case PixelFormat::Custom: return 0;
    case PixelFormat::Device: return 24;
    }
    // Reached only for a value outside the listed enumerators.
    return 0;
}

QString depth_text(PixelFormat f)
{
    switch (f) {
    case PixelFormat::Bit1: return QStringLiteral("  色深：1位(单色)");
    case PixelFormat::Bit4: return QStringLiteral("  色深：4位(16色)");
    case PixelFormat::Bit8: return QStringLiteral("  色深：8位(256色)");
    case PixelFormat::Bit15: return QStringLiteral("  色深：15位(高彩色)");
    case PixelFormat::Bit16: return QStringLiteral("  色深：16位(高彩色)");
    case PixelFormat::Bit24: return QStringLiteral("  色深：24位(真彩色)");
    case PixelFormat::Bit32: return QStringLiteral("  色深：32位(真彩色)");
    case PixelFormat::Custom: return QStringLiteral("  色深：未知");
    case PixelFormat::Device: return {};
    }
    return {};
}

PixelFormat output_format(int pic_bits)
{
    switch (pic_bits) {
    case 1: return PixelFormat::Bit1;
    case 4: return PixelFormat::Bit4;
    case 8: return PixelFormat::Bit8;
    case 16: return PixelFormat::Bit16;
    case 32: return PixelFormat::Bit32;
    default: return PixelFormat::Bit24;
    }
}

}  // namespace lumtrex

#include "imaging/pixels/quantize.h"

namespace lumtrex {

Bitmap to_output_format(const Bitmap& src, PixelFormat f)
{
    // An empty picture, or one already in the target format, comes back as a copy with no
    // conversion.
    if (src.empty() || src.format() == f)
        return src;
    switch (f) {
    case PixelFormat::Bit1:
        return to_indexed(src, PixelFormat::Bit1, Palette{{0, 0, 0}, {255, 255, 255}});
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: {
        // The octree reads true colour only, so other formats are raised to 24 bits first; a
        // failed raise gives an empty result.
        const Bitmap rgb = (src.format() == PixelFormat::Bit24 || src.format() == PixelFormat::Bit32)
                               ? src
                               : to_24(src);
        if (rgb.empty())
            return {};
        return to_indexed(rgb, f, octree_palette(rgb, f == PixelFormat::Bit4 ? 16 : 256));
    }
    default: return convert(src, f);
    }
}

bool has_transparency(const Bitmap& src)
{
    if (src.format() != PixelFormat::Bit32)
        return false;
    bool some_visible = false, some_not_opaque = false;
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* r = src.row(y);
        for (int x = 0; x < src.width(); ++x) {
            some_visible |= r[4 * x + 3] != 0;
            some_not_opaque |= r[4 * x + 3] != 255;
        }
        // Checked after each row, so the scan runs to the end of the row where both were first
        // seen. Alpha 0 counts as not opaque, so an all-zero alpha never sets some_visible and
        // gives false.
        if (some_visible && some_not_opaque)
            return true;
    }
    return false;
}

Bitmap flatten_over_white(const Bitmap& src)
{
    if (src.format() != PixelFormat::Bit32)
        return src;
    // Either every pixel is opaque or every alpha is 0, so the colour bytes are kept as they are.
    if (!has_transparency(src))
        return convert(src, PixelFormat::Bit24);
    return composite_over_white(src);
}

Bitmap composite_over_white(const Bitmap& src)
{
    Bitmap out = Bitmap::make_for_overwrite(src.width(), src.height(), PixelFormat::Bit24);
    if (out.empty())
        return out;
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* s = src.row(y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < src.width(); ++x, s += 4, d += 3) {
            // Rounded blend towards white: a channel of 0 at alpha 128 gives (0 + 255 * 127 + 127)
            // / 255 = 127. Alpha 255 keeps the channel and alpha 0 gives 255. Four bytes are read
            // per pixel, so the source must be 32-bit.
            const int a = s[3];
            for (int c = 0; c < 3; ++c)
                d[c] = std::uint8_t((s[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

}  // namespace lumtrex
