// The 3x3 sharpen.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// pic_sharpen, in place: every pixel off the picture's border becomes, per
// channel, 2 c - (above + below + left + right) / 4 from the unsharpened
// values, limited to 0..255 and then rounded (nearest, halves to even); the
// first and last column and row stay as they are. The weights sum to 1, so a
// flat picture does not change. A 32-bit picture keeps the fourth byte of
// every pixel; a picture below 24 bits is raised to 24 bits first.
void pic_sharpen(Bitmap& pic);

}  // namespace lumtrex
