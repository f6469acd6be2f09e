// Vertical colour gradients (the converter paints its tab captions with one).
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// drawback: fills `bmp` with a vertical gradient from colour1 towards colour2.
// Row k (0 = top) of a picture h rows high is colour1 + (k + 1) * (colour2 -
// colour1) / h per channel, computed in doubles and rounded to nearest, halves
// to even; the last row is exactly colour2 and the top row is one step past
// colour1. A picture that is not 24 or 32 bits is made 24 bits of the same
// size first; 32-bit pixels get alpha 255.
void drawback(Bitmap& bmp, Rgb colour1, Rgb colour2);

}  // namespace lumtrex
