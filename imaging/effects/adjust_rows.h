// Vector loops of the colour adjustments on runs of 24-bit pixels, sixteen
// pixels at a time with AVX2 when the processor has it. Each returns how
// many of the first pixels it did (0 without AVX2); the caller does the rest
// its own way. Internal to the effects library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumtrex::detail {

// Saturation with w = v + 255 (0..510): with T(i) = (i w) >> 8 and s the
// pixel's byte sum, each byte c := clamp(s div 3 - T(s div 3) + T(c)).
std::size_t saturation_run24(std::uint8_t* p, std::size_t pixels, int w);

// Grey: every byte := round((114 blue + 587 green + 299 red) / 1000), a half
// to even.
std::size_t grey_run24(std::uint8_t* p, std::size_t pixels);

// Contrast with factor k (0..400) around the means m (blue, green, red):
// each byte c := clamp(m + k (c - m) div 100), the division truncating.
std::size_t contrast_run24(std::uint8_t* p, std::size_t pixels, int k, const int m[3]);

}  // namespace lumtrex::detail
