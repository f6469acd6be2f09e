/*
 * Turns preview mouse positions and drag distances into crop lines and new field values, and
 * checks the drawing options' texts. Every function is stateless arithmetic; HeldLines is the only
 * state, and the caller keeps it between mouse events.
 */
#include "editor/canvas_drag.h"

#include <algorithm>
#include <cmath>

namespace lumtrex {

CropLines percent_crop_lines(double left, double top, double right, double bottom, int wr, int hr)
{
    return CropLines{wr * left / 100.0, hr * top / 100.0, wr * right / 100.0, hr * bottom / 100.0};
}

void HeldLines::hold(CropLine l)
{
    switch (l) {
    case CropLine::Left:
        left = true;
        break;
    case CropLine::Right:
        right = true;
        break;
    case CropLine::Top:
        top = true;
        break;
    case CropLine::Bottom:
        bottom = true;
        break;
    case CropLine::None:
        break;
    }
}

double crop_band(double scale)
{
    // A zero, negative or NaN scale gives the plain band. At scale 0.5 the band is max(6, 5 / 0.5)
    // = 10 picture pixels; at scale 2 it stays 6.
    if (!(scale > 0))
        return kCropBand;
    return std::max(kCropBand, kCropBandScreen / scale);
}

CropLine crop_line_at(const CropLines& c, double mx, double my, const HeldLines& held, double bx, double by)
{
    // These exclude a band at each end of a line, so near a corner no line is hit unless one is
    // already held.
    const bool along_v = c.top + by < my && my < c.bottom - by;
    const bool along_h = c.left + bx < mx && mx < c.right - bx;
    if (held.left || (c.left - bx < mx && mx < c.left + bx && along_v))
        return CropLine::Left;
    if (held.right || (c.right - bx < mx && mx < c.right + bx && along_v))
        return CropLine::Right;
    if (held.top || (along_h && c.top - by < my && my < c.top + by))
        return CropLine::Top;
    if (held.bottom || (along_h && c.bottom - by < my && my < c.bottom + by))
        return CropLine::Bottom;
    return CropLine::None;
}

bool inside_crop(const CropLines& c, double mx, double my)
{
    return c.left < mx && mx < c.right && c.top < my && my < c.bottom;
}

double percent_step(double old, int d, double scale, int extent)
{
    if (scale == 0 || extent == 0)
        return old;
    // Example: d = 10 at scale 0.5 on a 400-pixel side moves the field by 10 / 0.5 / 400 x 100 = 5
    // percent.
    return old + d / scale / extent * 100.0;
}

namespace {
// Rounds to the nearest integer, halves to even, held to the int range.
int round_even(double v)
{
    // Only NaN differs from itself; it maps to 0.
    if (!(v == v))
        return 0;
    const double r = std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0));
    return static_cast<int>(r);
}
}  // namespace

int pixel_step(int old, int d, double scale)
{
    if (scale == 0)
        return old;
    return round_even(old + d / scale);
}

int box_pixel_step(int old, int d, double scale, int extent)
{
    if (scale == 0)
        return old;
    // Example: old 95, d 12, scale 2, extent 100 gives 101, which is held to 99.
    const double v = std::clamp(old + d / scale, 0.0, std::max(0.0, extent - 1.0));
    return round_even(v);
}

double percent_field(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 50.0;
}

bool line_width_text_ok(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 1;
}

bool arrow_text_ok(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v != 0;
}

int option_value(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace lumtrex
