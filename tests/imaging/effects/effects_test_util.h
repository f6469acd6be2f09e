// Small pictures for the effect tests, built pixel by pixel.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <algorithm>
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

// Row y of a 24- or 32-bit picture as a picture one row high.
inline Bitmap row_of(const Bitmap& b, int y)
{
    Bitmap r = Bitmap::make(b.width(), 1, b.format());
    std::copy(b.row(y), b.row(y) + r.stride(), r.row(0));
    return r;
}

// Pictures one row high stacked into one picture.
inline Bitmap stack_rows(const std::vector<Bitmap>& rows)
{
    Bitmap b = Bitmap::make(rows.front().width(), int(rows.size()), rows.front().format());
    for (std::size_t y = 0; y < rows.size(); ++y)
        std::copy(rows[y].row(0), rows[y].row(0) + b.stride(), b.row(int(y)));
    return b;
}

}  // namespace lumtrex::test
