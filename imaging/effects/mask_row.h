// The pixel arithmetic of color_mask on runs of 24-bit pixels, without
// tables: eight pixels at a time with AVX2 when the processor has it.
// Internal to the effects library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumtrex::detail {

// The denominator of a mask pixel's weight n / 15300 (see mask_pixels24).
constexpr int kMaskDen = 15300;

// n / d rounded to nearest, halves to even (n >= 0, d > 0).
inline int div_round_even(int n, int d)
{
    const int q = n / d, r2 = 2 * (n - q * d);
    return q + ((r2 > d) | ((r2 == d) & (q & 1)));
}

// Whether mask_pixels24 has a vector path on this processor (else the
// per-sum tables of color_mask are faster).
bool mask_pixels_vectorised();

// For each of `pixels` pixels, with S the sum of the mask pixel's bytes and
// n = 20 S - 15300 + 153 opacity: n <= 0 leaves the destination pixel, else
// each byte d := min(255, round(s n / 15300) + round(d (15300 - n) / 15300)),
// halves to even.
void mask_pixels24(const std::uint8_t* s, const std::uint8_t* m, std::uint8_t* d, std::size_t pixels, int opacity);

}  // namespace lumtrex::detail
