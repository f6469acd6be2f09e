// Row loops shared by the colour effects: per-channel saturating offsets, XOR
// and lookup tables over the blue, green and red bytes of 24- and 32-bit
// pictures. The fourth byte of a 32-bit pixel and the row padding are never
// touched. Internal to the effects library.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <cstdint>

namespace lumtrex::detail {

// Every channel c := clamp(c + delta[channel]) (delta indexed blue, green, red).
void add_clamped(Bitmap& bmp, const int delta[3]);
// Every channel c := c ^ 255.
void invert_channels(Bitmap& bmp);
// Every channel c := lut[channel][c] (blue, green, red) over the pixels of
// columns x0..x1 and rows y0..y1 (inclusive, already inside the picture).
void map_channels(Bitmap& bmp, const std::uint8_t* const lut[3], int x0, int y0, int x1, int y1);
// Sums of the blue, green and red bytes over columns x0..x1 and rows y0..y1
// (inclusive, already inside the picture).
void channel_sums(const Bitmap& bmp, int x0, int y0, int x1, int y1, std::uint64_t sum[3]);
// The same over the whole picture.
void map_channels(Bitmap& bmp, const std::uint8_t* const lut[3]);

}  // namespace lumtrex::detail
