// The byte arithmetic of the blends on runs of 24-bit pixels, without tables:
// sixteen (SSE2) or thirty-two (AVX2) bytes at a time in 16-bit lanes, with
// every division by 100 done exactly. Internal to the effects library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumtrex::detail {

enum class PairOp {
    Mix,   // min(255, round(k s / 100) + round((100 - k) d / 100))
    Add,   // min(255, d + round(k s / 100))
    Sub,   // max(0, d - round(k s / 100))
    Half,  // (s + d) div 2
};

// n / 100 rounded to nearest, a half to even, for 0 <= n <= 25500.
inline int round_div100(int n)
{
    const int q = n / 100, r = n - 100 * q;
    return q + (r + (q & 1) > 50);
}

// One byte of `op` at weight k (0..100).
inline std::uint8_t pair_byte(PairOp op, int k, int s, int d)
{
    switch (op) {
    case PairOp::Mix: {
        const int v = round_div100(k * s) + round_div100((100 - k) * d);
        return std::uint8_t(v > 255 ? 255 : v);
    }
    case PairOp::Add: {
        const int v = d + round_div100(k * s);
        return std::uint8_t(v > 255 ? 255 : v);
    }
    case PairOp::Sub: {
        const int v = d - round_div100(k * s);
        return std::uint8_t(v < 0 ? 0 : v);
    }
    case PairOp::Half: break;
    }
    return std::uint8_t((s + d) >> 1);
}

// Applies `op` at weight k to `pixels` 24-bit pixels: d[i] := op(s[i], d[i])
// for each of their bytes. With `skip_black`, a pixel whose source bytes are
// all 0 keeps its destination bytes.
void blend_row24(PairOp op, int k, bool skip_black, const std::uint8_t* s, std::uint8_t* d, std::size_t pixels);

}  // namespace lumtrex::detail
