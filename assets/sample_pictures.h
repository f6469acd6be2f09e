// The editor's built-in sample watermark and its mask (369 x 198 each), drawn
// by our own code with no font, so that they come out the same everywhere.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

inline constexpr int kSampleLogoWidth = 369;
inline constexpr int kSampleLogoHeight = 198;

// A lens-and-ribbon badge on black, 24 bits.
Bitmap sample_logo();
// Its mask, 24-bit grey: white over the badge, fading to black at its edge.
Bitmap sample_mask();

}  // namespace lumtrex
