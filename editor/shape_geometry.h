// Geometry of the drawing tools: angle and distance of two picture points, the
// arrow's head and shaft, and the squares an eraser stroke copies back.
//
// Angles are in degrees with 0 pointing down the picture (+y), about 90 to the
// right (+x), 180 up and 270 to the left. The conversions back from degrees use
// 3.1415 while line_angle uses 3.1415926; both constants are part of where the
// tools put their pixels, so they are kept as they are.
#pragma once

#include <vector>

namespace lumtrex {

struct IPoint {
    int x = 0, y = 0;
    friend bool operator==(IPoint a, IPoint b) { return a.x == b.x && a.y == b.y; }
};

// Euclidean distance of A and B.
double point_distance(IPoint a, IPoint b);
// Direction from A to B in degrees. A zero difference is replaced by
// +-0.0001 (sign from the other axis), so A = B gives 45 and a vertical line
// 0.00057 rather than exactly 0.
double line_angle(IPoint a, IPoint b);

struct ArrowShape {
    IPoint tip;         // E
    IPoint left, right; // P2 and P3, the ends of the head's two sides
    IPoint shaft_end;   // where the shaft stops, at the base of the head
};
// The arrow from `start` to `tip` with sides of `head_length` pixels at
// `head_angle` degrees to the shaft (negative values act as their magnitudes).
ArrowShape arrow_shape(IPoint start, IPoint tip, int head_angle, int head_length);

// The centres of the squares an eraser copies back along the segment from `a`
// to `b`: one per whole pixel of length, the first one pixel from `a` (the
// start itself is not stamped; a segment shorter than 0.5 stamps nothing).
// With `within`, only the centres inside that box (inclusive) are given, and
// the steps that cannot land inside it are not walked at all, so a stroke
// between far-away points costs nothing where it misses the picture.
struct IBox {
    int x0, y0, x1, y1;  // inclusive
};
std::vector<IPoint> eraser_centres(IPoint a, IPoint b, const IBox* within = nullptr);

}  // namespace lumtrex
