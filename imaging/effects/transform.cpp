#include "imaging/effects/transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumtrex {

namespace {

// Whole-byte pixels of N bytes. The destination is walked in square tiles so
// that the column-wise reads of the source stay in cache.
template <int N, bool Clockwise>
void rotate_bytes(const Bitmap& src, Bitmap& dst)
{
    constexpr int kTile = 32;
    const int sw = src.width(), sh = src.height();
    const int dw = dst.width(), dh = dst.height();  // dw = sh, dh = sw
    const std::uint8_t* const base = src.data();
    const std::ptrdiff_t stride = std::ptrdiff_t(src.stride());
    for (int ty = 0; ty < dh; ty += kTile) {
        const int ey = std::min(dh, ty + kTile);
        for (int tx = 0; tx < dw; tx += kTile) {
            const int ex = std::min(dw, tx + kTile);
            for (int dy = ty; dy < ey; ++dy) {
                std::uint8_t* d = dst.row(dy) + std::size_t(tx) * N;
                // Clockwise: destination (dx, dy) comes from source (dy, sh - 1 - dx),
                // walking up the source column; counter-clockwise from
                // (sw - 1 - dy, dx), walking down it.
                const std::uint8_t* s = Clockwise ? base + (sh - 1 - tx) * stride + std::ptrdiff_t(dy) * N
                                                  : base + tx * stride + std::ptrdiff_t(sw - 1 - dy) * N;
                const std::ptrdiff_t step = Clockwise ? -stride : stride;
                for (int dx = tx; dx < ex; ++dx, d += N, s += step)
                    std::memcpy(d, s, N);
            }
        }
    }
}

template <int N>
void rotate_bytes(const Bitmap& src, Bitmap& dst, bool clockwise)
{
    if (clockwise)
        rotate_bytes<N, true>(src, dst);
    else
        rotate_bytes<N, false>(src, dst);
}

// 1- and 4-bit pixels: each destination row is built from zero, so the unused
// low bits of its last byte stay zero.
void rotate_packed(const Bitmap& src, Bitmap& dst, bool clockwise)
{
    const int sw = src.width(), sh = src.height();
    const bool one_bit = src.format() == PixelFormat::Bit1;
    for (int dy = 0; dy < dst.height(); ++dy) {
        std::uint8_t* d = dst.row(dy);
        std::memset(d, 0, dst.stride());
        const int sx = clockwise ? dy : sw - 1 - dy;
        for (int dx = 0; dx < dst.width(); ++dx) {
            const int idx = src.index_at(sx, clockwise ? sh - 1 - dx : dx);
            if (one_bit) {
                if (idx & 1)
                    d[dx >> 3] |= std::uint8_t(0x80 >> (dx & 7));
            } else {
                d[dx >> 1] |= std::uint8_t((dx & 1) ? (idx & 15) : (idx & 15) << 4);
            }
        }
    }
}

}  // namespace

bool rotation(Bitmap& bmp, bool clockwise)
{
    if (bmp.empty())
        return false;
    Bitmap out;  // every pixel written below (packed rows cleared first)
    if (!out.reset_for_overwrite(bmp.height(), bmp.width(), bmp.format()))
        return false;
    out.set_palette(bmp.palette());
    switch (storage_bits(bmp.format())) {
    case 8: rotate_bytes<1>(bmp, out, clockwise); break;
    case 16: rotate_bytes<2>(bmp, out, clockwise); break;
    case 24: rotate_bytes<3>(bmp, out, clockwise); break;
    case 32: rotate_bytes<4>(bmp, out, clockwise); break;
    default: rotate_packed(bmp, out, clockwise); break;
    }
    bmp = std::move(out);
    return true;
}

bool mirror(Bitmap& bmp, bool horizontal)
{
    if (bmp.empty())
        return false;
    const int w = bmp.width(), h = bmp.height();
    if (!horizontal) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(bmp.row(y), bmp.row(y) + bmp.stride(), bmp.row(h - 1 - y));
        return true;
    }
    const int bits = storage_bits(bmp.format());
    if (bits >= 8) {
        const int n = bits / 8;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* r = bmp.row(y);
            for (int a = 0, b = w - 1; a < b; ++a, --b)
                std::swap_ranges(r + std::size_t(a) * n, r + std::size_t(a + 1) * n, r + std::size_t(b) * n);
        }
        return true;
    }
    // Packed pixels: rebuild each row from zero in a scratch row.
    Bitmap line;
    if (!line.reset(w, 1, bmp.format()))
        return false;
    for (int y = 0; y < h; ++y) {
        std::memset(line.row(0), 0, line.stride());
        for (int x = 0; x < w; ++x)
            line.set_index(x, 0, bmp.index_at(w - 1 - x, y));
        std::memcpy(bmp.row(y), line.row(0), bmp.stride());
    }
    return true;
}

bool apply_transform(Bitmap& bmp, Transform t)
{
    switch (t) {
    case Transform::RotateCw: return rotation(bmp, true);
    case Transform::RotateCcw: return rotation(bmp, false);
    case Transform::FlipH: return mirror(bmp, true);
    case Transform::FlipV: return mirror(bmp, false);
    }
    return false;
}

}  // namespace lumtrex
