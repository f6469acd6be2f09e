// Small pictures for the effect tests, built pixel by pixel.
#pragma once

#include "imaging/bitmap.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumtrex::test {

// A w x h picture of 24 or 32 bits with every pixel `c` (alpha `a` at 32 bits).
inline Bitmap solid(int w, int h, Rgb c, PixelFormat f = PixelFormat::Bit24, std::uint8_t a = 77)
{
    Bitmap b = Bitmap::make(w, h, f);
    const int n = f == PixelFormat::Bit24 ? 3 : 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.row(y) + n * x;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (n == 4)
                p[3] = a;
        }
    return b;
}

inline void put(Bitmap& b, int x, int y, Rgb c)
{
    const int n = b.format() == PixelFormat::Bit24 ? 3 : 4;
    std::uint8_t* p = b.row(y) + n * x;
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
}

// One channel value per pixel, row by row, the same in blue, green and red.
inline Bitmap grey_rows(int w, int h, std::initializer_list<int> values, PixelFormat f = PixelFormat::Bit24)
{
    Bitmap b = solid(w, h, {}, f);
    auto it = values.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++it) {
            const auto v = std::uint8_t(*it);
            put(b, x, y, {v, v, v});
        }
    return b;
}

// The blue channel of every pixel, row by row.
inline std::vector<int> blues(const Bitmap& b)
{
    std::vector<int> v;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            v.push_back(b.pixel(x, y).b);
    return v;
}

// Alpha bytes of a 32-bit picture.
inline std::vector<int> alphas(const Bitmap& b)
{
    std::vector<int> v;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            v.push_back(b.alpha_at(x, y));
    return v;
}

// The 24-bit picture of the first three bytes of every pixel of `b`.
inline Bitmap colour_part(const Bitmap& b) { return to_24(b); }

}  // namespace lumtrex::test
