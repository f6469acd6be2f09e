// The four-neighbour blur and the effects built on it.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// pic_blur: one pass of the four-neighbour blur, in place. Rows are taken from
// the bottom row up, each from left to right; every channel becomes (below +
// above + left + right) div 4, a neighbour outside the picture counting as 0
// and the pixel itself not counted. Because the pass is in place, the pixel
// below and the pixel to the left already hold this pass's values. Works on
// 32-bit pictures (the fourth byte untouched) and on 24-bit ones; a picture
// below 24 bits is raised to 32 bits first.
void pic_blur(Bitmap& pic);

// The soft-focus effect ("艺术照") of strength n (the editor offers 1..20): a
// 32-bit copy blurred n + 1 times and taken back to 24 bits is added at
// min(4n, 30) percent and then mixed at min(6n, 50) percent. A picture below
// 24 bits is raised to 24 bits first. A negative n counts as 0.
void soft_focus(Bitmap& pic, int n);

// The blur effect ("模糊") with n from the editor (1..20): the picture is
// taken to 32 bits, blurred n + 1 times and left at 24 bits (alpha dropped).
// A negative n counts as 0.
void blur_passes(Bitmap& pic, int n);

}  // namespace lumtrex
