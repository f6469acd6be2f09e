// Colour profiles for the tests, made with lcms2 from the published definitions
// of the colour spaces, and the colours they stand for worked out by hand.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>

namespace lumtrex::test {

enum class Space { DisplayP3, AdobeRgb };

// The ICC profile of a colour space (matrix and tone curves, D65 white).
QByteArray profile_of(Space s);
// lcms2's own sRGB profile.
QByteArray srgb_profile();

// The sRGB colour of `c` in space `s`, computed without any colour engine:
// decoded by the space's tone curve, taken through CIE XYZ by the matrices of
// both spaces' primaries (the same D65 white on both sides, so no adaptation),
// clipped to sRGB's gamut and encoded by sRGB's curve, rounded to nearest.
Rgb srgb_of(Space s, Rgb c);

}  // namespace lumtrex::test
