/*
 * Fits a picture into the preview canvas, works out zoom steps and scroll ranges, and maps mouse
 * positions back to picture pixels. Every function is pure, and all rounding goes through iround.
 */
#include "editor/view_mapping.h"

#include "imaging/pixels/bitmap.h"

#include <algorithm>
#include <cmath>

namespace lumtrex {

namespace {

// Clamping before the cast keeps out-of-range values from overflowing int. std::nearbyint rounds
// halves to even under the default rounding mode.
int iround(double v) { return int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0)); }

}  // namespace

ViewRect fit_rect(int pic_w, int pic_h, int canvas_w, int canvas_h)
{
    if (pic_w <= 0 || pic_h <= 0 || canvas_w <= 0 || canvas_h <= 0)
        return {};
    // Example: a 400 x 200 picture on a 300 x 300 canvas gives a = 2 and fw = 600. That is too
    // wide, so fw = 300 and fh = 150, giving left 0, top 75, right 300, bottom 225.
    const double a = double(pic_w) / pic_h;
    double fw = canvas_h * a;
    double fh = fw / a;
    if (fw > canvas_w) {
        fw = canvas_w;
        fh = canvas_w / a;
    }
    if (fh > canvas_h) {
        fh = canvas_h;
        fw = canvas_h * a;
    }
    ViewRect r;
    r.left = canvas_w > fw ? iround(canvas_w - fw) / 2 : 0;
    r.right = r.left + iround(fw);
    r.top = canvas_h > fh ? iround(canvas_h - fh) / 2 : 0;
    r.bottom = r.top + iround(fh);
    return r;
}

int zoom_step(int side) { return iround(side * 0.05); }

std::optional<ViewSize> zoomed_size(ViewSize d, bool zoom_in)
{
    // zoom_step(10) is iround(0.5) = 0 and zoom_step(30) is iround(1.5) = 2.
    const long long sw = zoom_step(d.width), sh = zoom_step(d.height);
    const long long w = zoom_in ? d.width + sw : d.width - sw;
    const long long h = zoom_in ? d.height + sh : d.height - sh;
    if (w < 1 || h < 1 || w > 2147483647LL || h > 2147483647LL)
        return std::nullopt;
    // The zoom bitmap is 24 bits per pixel; refuse a size it could not have.
    if (row_stride(int(w), PixelFormat::Bit24) == 0 ||
        double(row_stride(int(w), PixelFormat::Bit24)) * double(h) > double(Bitmap::kMaxBytes))
        return std::nullopt;
    return ViewSize{int(w), int(h)};
}

ScrollRange scroll_range(int displayed, int canvas)
{
    if (displayed > canvas)
        return {true, displayed - canvas};
    return {};
}

double canvas_to_picture(int c, int scroll, int offset, double scale)
{
    return (double(c) + scroll - offset) / scale;
}

IPoint picture_point(int x, int y, const ViewMapping& m)
{
    const int lowest = -80000;
    const double px = canvas_to_picture(std::max(x, lowest), m.scroll_x, m.offset_x, m.scale_x);
    const double py = canvas_to_picture(std::max(y, lowest), m.scroll_y, m.offset_y, m.scale_y);
    return {std::max(iround(px), -59999), std::max(iround(py), -59999)};
}

}  // namespace lumtrex
