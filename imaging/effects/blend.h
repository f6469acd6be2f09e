// Blends of one picture onto another: the building blocks of the date stamp,
// the watermarks, the soft-focus effect, the pattern frames and the crop
// overlay.
//
// Sources and masks are read as 24-bit pictures (other formats through their
// 24-bit copy). The destination is raised to 24 bits when it is below; a
// 32-bit destination keeps the fourth byte of every pixel. Percentages
// (weight, opacity) are held to 0..100. round means nearest, halves to even,
// taken on the exact value: k * s with k = opacity / 100 is the fraction
// opacity * s / 100.
//
// Placement (color_add, color_mix, color_mask): source pixel (c, r) lands on
// destination pixel (x + c, y + r); x and y may be negative, and whatever
// falls outside the destination is left out.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

enum class AddMode { Subtract = 0, Add = 1 };

// Mixes the pixels of `src` that are not pure black into the pixel at the same
// place of `dst` (no offset; pictures of different sizes meet on their
// common part). Weight a = 50: d := (s + d) div 2; otherwise
// d := min(255, round(a s / 100) + round((100 - a) d / 100)).
void text_mix(const Bitmap& src, Bitmap& dst, int weight);

// Adds (d := min(255, d + round(k s))) or subtracts (d := max(0, d - round(k s)))
// the source, k = opacity / 100. Pure black source pixels change nothing.
void color_add(const Bitmap& src, Bitmap& dst, int x, int y, int opacity, AddMode mode);

// d := min(255, round(k s) + round((1 - k) d)) for every source pixel, black
// included, k = opacity / 100.
void color_mix(const Bitmap& src, Bitmap& dst, int x, int y, int opacity);

// Mixes through a mask of the source's size (a smaller mask counts as black
// beyond its right and bottom edges; a larger one is cut). A pure black mask
// pixel leaves the destination alone; otherwise, with m the mean of its three
// channels, alpha := max(0, (m - (255 - 2.55 opacity)) / 255) and
// d := min(255, round(s alpha) + round((1 - alpha) d)).
void color_mask(const Bitmap& src, const Bitmap& mask, Bitmap& dst, int x, int y, int opacity);

}  // namespace lumtrex
