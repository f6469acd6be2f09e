// Filtered rescaling of pictures (Schumacher's method): a horizontal pass into
// an intermediate picture, then a vertical pass, on 24-bit pixels.
//
// Per axis the scale is (new - 1) / (old - 1), or new / old when either side is
// 1 pixel. When the scale is below 1 the kernel is stretched by 1 / scale.
// Source positions beyond an edge are mirrored back into the picture. Each
// output sample's weights are normalised to sum to 1 and held as 8-bit
// fixed-point numbers (summing to exactly 256), so a picture of one colour
// keeps that colour. Sums are rounded to nearest (halves to even) and clamped
// to 0..255, after each pass. An axis whose size does not change is copied when
// the kernel interpolates (Lanczos, box), so those return a picture resampled to
// its own size unchanged; the cubic B-spline runs its pass on such an axis too,
// and its weights at scale 1 (1/6, 2/3, 1/6) smooth it.
//
// The same routine serves the converter (any kernel), the picture watermark
// (box) and the pattern frames (Lanczos-3).
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

enum class ResampleFilter {
    Smooth,  // "光滑": cubic B-spline, support radius 2
    Sharp,   // "锐利": Lanczos-3, support radius 3
    Jagged,  // "锯齿": box, support radius 0.5
};

// The kernel of a filter, as a function of the distance t in source pixels.
struct ResampleKernel {
    double (*weight)(double t);
    double radius;
};
ResampleKernel resample_kernel(ResampleFilter filter);

// A 24-bit picture of new_width x new_height resampled from `src` (any format;
// pictures below or above 24 bits are taken as their 24-bit copy). Returns an
// empty picture when `src` is empty, a new side is below 1, or the memory
// cannot be had.
Bitmap resample(const Bitmap& src, int new_width, int new_height, ResampleFilter filter);
// The same result, for a caller done with `src`: when its width shrinks, the
// horizontal pass writes into the source's own memory (each row is read before
// anything is written over it), so no second picture of the source's height is
// allocated and faulted in. `src` is left empty.
Bitmap resample(Bitmap&& src, int new_width, int new_height, ResampleFilter filter);

}  // namespace lumtrex
