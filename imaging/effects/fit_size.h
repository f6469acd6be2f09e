// The size a picture is resized to by the resolution conversion.
#pragma once

namespace lumtrex {

enum class FitMode {
    Exact,       // keep ratio off: the typed size as it is
    Area,        // "面积适配": the picture's shape, area next to the typed one
    Resolution,  // "分辨率适配": the largest size of the picture's shape inside the typed one
};

struct FitSize {
    int width = 0;
    int height = 0;
    friend bool operator==(FitSize a, FitSize b) { return a.width == b.width && a.height == b.height; }
};

// Fits the typed size (width, height) to a picture of picture_width x
// picture_height. With x = picture width / picture height and round to
// nearest, halves to even:
// - Resolution: w := width, h := round(width / x); when h > height,
//   h := height and w := round(height * x).
// - Area: A := width * height, w := width, h := round(w / x). While w * h > A,
//   w := w - 1 and h := round(w / x); otherwise while w * h < A, w := w + 1
//   and h := round(w / x).
// A picture without area (a side of 0 or less) keeps the typed size.
FitSize fit_size(int picture_width, int picture_height, int width, int height, FitMode mode);

}  // namespace lumtrex
