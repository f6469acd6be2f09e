#include "editor/shape_geometry.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace lumtrex {

namespace {

constexpr double kPiAngle = 3.1415926;  // line_angle's constant
constexpr double kPiDraw = 3.1415;      // the tools' degrees-to-radians constant

// Round to nearest, ties to even, held inside the int range.
int iround(double v)
{
    const double r = std::nearbyint(v);
    if (!(r > -2147483648.0))
        return -2147483647 - 1;
    if (r > 2147483647.0)
        return 2147483647;
    return int(r);
}

IPoint polar(IPoint from, double degrees, double length)
{
    const double rad = degrees * kPiDraw / 180.0;
    return {iround(std::sin(rad) * length + from.x), iround(std::cos(rad) * length + from.y)};
}

}  // namespace

double point_distance(IPoint a, IPoint b)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double line_angle(IPoint a, IPoint b)
{
    double dx = double(b.x) - a.x;
    double dy = double(b.y) - a.y;
    if (dx == 0)
        dx = b.y < a.y ? -0.0001 : 0.0001;
    if (dy == 0)
        dy = b.x < a.x ? -0.0001 : 0.0001;
    const double t = std::atan(std::fabs(dx / dy));
    double r;
    if (dx > 0 && dy > 0)
        r = t;
    else if (dx > 0)  // dy < 0
        r = kPiAngle - t;
    else if (dy < 0)  // dx < 0
        r = t + kPiAngle;
    else              // dx < 0, dy > 0
        r = 2 * kPiAngle - t;
    return r / kPiAngle * 180.0;
}

ArrowShape arrow_shape(IPoint start, IPoint tip, int head_angle, int head_length)
{
    const double a = std::fabs(double(head_angle));
    const double n = std::fabs(double(head_length));
    ArrowShape s;
    s.tip = tip;
    const double theta = line_angle(tip, start);
    s.left = polar(tip, theta - a, n);
    s.right = polar(tip, theta + a, n);
    const double q = point_distance(tip, s.left);
    const double half = point_distance(s.right, s.left) / 2;
    // q >= half for any real triangle; rounding of the two corners could make the
    // difference a hair negative, which must not turn into NaN.
    const double head = std::sqrt(std::fmax(0.0, q * q - half * half));
    const double len = point_distance(start, tip) - head;
    s.shaft_end = polar(start, line_angle(start, tip), len);
    return s;
}

namespace {

// Narrows [lo, hi] to the steps m where p + m * v lies within [b0 - 1, b1 + 1]
// (one pixel of slack covers the rounding of the centre).
void clip_steps(double p, double v, double b0, double b1, double& lo, double& hi)
{
    b0 -= 1;
    b1 += 1;
    if (std::fabs(v) < 1e-12) {
        if (p < b0 || p > b1)
            hi = lo - 1;
        return;
    }
    double m0 = (b0 - p) / v, m1 = (b1 - p) / v;
    if (m0 > m1)
        std::swap(m0, m1);
    lo = std::fmax(lo, std::floor(m0));
    hi = std::fmin(hi, std::ceil(m1));
}

}  // namespace

std::vector<IPoint> eraser_centres(IPoint a, IPoint b, const IBox* within)
{
    std::vector<IPoint> out;
    const double d = point_distance(a, b);
    const double theta = line_angle(a, b);
    double lo = 1, hi = std::nearbyint(d);
    if (within) {
        const double rad = theta * kPiDraw / 180.0;
        clip_steps(a.x, std::sin(rad), within->x0, within->x1, lo, hi);
        clip_steps(a.y, std::cos(rad), within->y0, within->y1, lo, hi);
    }
    if (hi < lo)
        return out;
    out.reserve(std::size_t(hi - lo + 1));
    for (double m = lo; m <= hi; m += 1) {
        const IPoint c = polar(a, theta, m);
        if (!within || (c.x >= within->x0 && c.x <= within->x1 && c.y >= within->y0 && c.y <= within->y1))
            out.push_back(c);
    }
    return out;
}

}  // namespace lumtrex
