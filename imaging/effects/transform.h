// The one-click transforms of a single picture: rotation by 90 degrees and
// mirroring, in every pixel format. animation/gif_transform.h does the same to
// an animated GIF frame by frame.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

enum class Transform { RotateCw, RotateCcw, FlipH, FlipV };

// Turns the picture by 90 degrees into a new one of the same pixel format and
// palette, width and height swapped: clockwise the pixel at (x, y) goes to
// (H - 1 - y, x), counter-clockwise to (y, W - 1 - x). Pixels of 8 bits and more
// are copied whole; 1- and 4-bit rows are packed from the most significant bit,
// the unused low bits of a row's last byte zero. False (picture unchanged) when it
// is empty or the new picture cannot be allocated.
bool rotation(Bitmap& bmp, bool clockwise);
// Mirrors the picture in place, left-right when `horizontal`, else top-bottom.
// Any pixel format. False for an empty picture.
bool mirror(Bitmap& bmp, bool horizontal);
// rotation or mirror as the transform names.
bool apply_transform(Bitmap& bmp, Transform t);

}  // namespace lumtrex
