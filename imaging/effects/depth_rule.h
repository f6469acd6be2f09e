// The depth bookkeeping of the pixel effects.
//
// The effects and blends work on rows of 24- or 32-bit pixels, stepping
// pixel_bytes() bytes per pixel; the fourth byte of a 32-bit pixel is never read
// or changed. A working picture below 24 bits is raised to 24 bits before an
// effect touches it, and its pic_bits follows (the render restores the loaded
// depth before saving).
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// Bytes by which the pixel operations step along a row: 0 for 1- and 4-bit
// pictures, 1 for 8, 2 for 15 and 16, 3 for 24, 4 for 32.
int pixel_bytes(const Bitmap& bmp);

// The raise-to-24-bits rule: when `pic_bits` is below 24 (or the picture's own
// format is), `work` becomes its 24-bit copy; returns the pic_bits to keep
// (24 after a raise, else `pic_bits` unchanged). A picture that cannot be
// converted (out of memory) comes back empty, and every effect leaves an empty
// picture alone.
int raise_to_24(Bitmap& work, int pic_bits);

// The same for a picture handed straight to an effect: a format below 24 bits is
// raised to 24 bits; 24- and 32-bit pictures stay as they are.
void ensure_true_colour(Bitmap& bmp);

}  // namespace lumtrex
