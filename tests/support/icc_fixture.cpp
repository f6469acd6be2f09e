/*
 * Makes ICC profile bytes for Display P3 and Adobe RGB with lcms2, and predicts by plain
 * arithmetic the sRGB colour that each pixel of those spaces should become. profile_of and
 * srgb_profile hand a new lcms2 profile to saved, which serialises and closes it. srgb_of uses the
 * same primaries, white and tone curves, but converts through rgb_to_xyz and inverse, so tests can
 * check a colour engine's result against an expectation worked out apart from it.
 */
#include "tests/support/icc_fixture.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace lumtrex::test {
namespace {

struct Primaries {
    double rx, ry, gx, gy, bx, by;
};

constexpr double kWhiteX = 0.3127, kWhiteY = 0.3290;  // D65
constexpr Primaries kP3{0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
constexpr Primaries kAdobe{0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
constexpr Primaries kSrgb{0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
constexpr double kAdobeGamma = 563.0 / 256.0;

using Matrix = std::array<std::array<double, 3>, 3>;

// Adjugate over determinant: each entry is the cofactor of the transposed position, and the cyclic
// indices give each cofactor its sign without a sign table.
Matrix inverse(const Matrix& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return r;
}

// Linear RGB to XYZ: the primaries' XYZ columns scaled so that white is D65 with Y = 1.
Matrix rgb_to_xyz(const Primaries& p)
{
    // A chromaticity as XYZ with Y = 1; the D65 white gives about (0.9505, 1, 1.0891).
    const auto xyz = [](double x, double y) { return std::array<double, 3>{x / y, 1.0, (1 - x - y) / y}; };
    const auto r = xyz(p.rx, p.ry), g = xyz(p.gx, p.gy), b = xyz(p.bx, p.by), w = xyz(kWhiteX, kWhiteY);
    const Matrix cols{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Matrix inv = inverse(cols);
    // Solves cols * s = white so that linear (1, 1, 1) maps exactly onto the white point; each
    // primary's column is then scaled by its s.
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i)
        s[i] = inv[i][0] * w[0] + inv[i][1] * w[1] + inv[i][2] * w[2];
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = cols[i][j] * s[j];
    return m;
}

double srgb_decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double srgb_encode(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// Asks for the size first, then fills a buffer of that size; p is closed in every case, and any
// failure, a null profile included, gives empty bytes.
QByteArray saved(cmsHPROFILE p)
{
    cmsUInt32Number n = 0;
    QByteArray out;
    if (p && cmsSaveProfileToMem(p, nullptr, &n) && n > 0) {
        out.resize(qsizetype(n));
        if (!cmsSaveProfileToMem(p, out.data(), &n))
            out.clear();
    }
    if (p)
        cmsCloseProfile(p);
    return out;
}

}  // namespace

QByteArray profile_of(Space s)
{
    const Primaries& p = s == Space::DisplayP3 ? kP3 : kAdobe;
    const cmsCIExyY white{kWhiteX, kWhiteY, 1.0};
    const cmsCIExyYTRIPLE prim{{p.rx, p.ry, 1.0}, {p.gx, p.gy, 1.0}, {p.bx, p.by, 1.0}};
    // Display P3 has sRGB's tone curve, Adobe RGB a pure power of 563/256.
    const cmsFloat64Number srgb_params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    // Parametric type 4 with these parameters is srgb_decode's curve: linear below 0.04045, the
    // offset 2.4 power above.
    cmsToneCurve* curve = s == Space::DisplayP3 ? cmsBuildParametricToneCurve(nullptr, 4, srgb_params)
                                                : cmsBuildGamma(nullptr, kAdobeGamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &prim, curves);
    cmsFreeToneCurve(curve);
    return saved(h);
}

QByteArray srgb_profile() { return saved(cmsCreate_sRGBProfile()); }

Rgb srgb_of(Space s, Rgb c)
{
    const auto decode = [s](std::uint8_t v) {
        const double x = v / 255.0;
        return s == Space::DisplayP3 ? srgb_decode(x) : std::pow(x, kAdobeGamma);
    };
    const std::array<double, 3> lin{decode(c.r), decode(c.g), decode(c.b)};
    const Matrix to_xyz = rgb_to_xyz(s == Space::DisplayP3 ? kP3 : kAdobe);
    const Matrix from_xyz = inverse(rgb_to_xyz(kSrgb));
    std::array<double, 3> xyz{}, out{};
    for (int i = 0; i < 3; ++i)
        xyz[i] = to_xyz[i][0] * lin[0] + to_xyz[i][1] * lin[1] + to_xyz[i][2] * lin[2];
    for (int i = 0; i < 3; ++i)
        out[i] = from_xyz[i][0] * xyz[0] + from_xyz[i][1] * xyz[1] + from_xyz[i][2] * xyz[2];
    // Out-of-gamut components, as from a saturated Adobe RGB colour, are clipped to 0..1 first;
    // 1.0 encodes to 1.0 and becomes 255.
    const auto level = [](double v) {
        return std::uint8_t(std::nearbyint(255.0 * srgb_encode(std::clamp(v, 0.0, 1.0))));
    };
    return {level(out[0]), level(out[1]), level(out[2])};
}

}  // namespace lumtrex::test
