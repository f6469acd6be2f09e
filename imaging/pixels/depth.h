// Colour depth: the pic_bits value and the status text of a decoded pixel format,
// and the depth a save writes.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QString>

namespace lumtrex {

// pic_bits for a pixel format: 1, 4, 8, 16 (15 and 16), 24, 32; 0 for a custom
// format; 24 for a device-dependent one.
int pic_bits_for(PixelFormat f);
// The status-bar depth text (each begins with two blanks); empty for a
// device-dependent format.
QString depth_text(PixelFormat f);
// The format a save writes for a pic_bits value: 1, 4, 8, 16, 32 as themselves,
// anything else 24.
PixelFormat output_format(int pic_bits);

}  // namespace lumtrex

namespace lumtrex {

// A copy of `src` at the format a save writes: 1 bit black and white, 4 and 8
// bits with an adaptive (octree) palette of 16 or 256 colours, mapped to the
// nearest entry without dithering; 16 bits 5-6-5; 24; 32. A picture already in
// that format is copied unchanged. Empty when memory cannot be had.
Bitmap to_output_format(const Bitmap& src, PixelFormat f);

// Whether a 32-bit picture's alpha means anything: some pixel is not opaque,
// and not every pixel has alpha 0 (the fourth byte that many writers leave at
// zero). False for every other format.
bool has_transparency(const Bitmap& src);
// A 24-bit copy of a 32-bit picture laid over white (what the program shows
// behind transparent pixels); a picture whose alpha means nothing keeps its
// colours. Other formats are copied unchanged. Empty when memory cannot be had.
// Every pixel of a 32-bit picture laid over white by its alpha, as a 24-bit
// picture (empty when it cannot be allocated).
Bitmap composite_over_white(const Bitmap& src);
Bitmap flatten_over_white(const Bitmap& src);

}  // namespace lumtrex
