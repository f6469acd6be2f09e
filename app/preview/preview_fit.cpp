/*
 * Computes where a w x h picture sits in a box: pictures too large for the box are scaled down to
 * fit and centred, and smaller ones are centred unscaled.
 */
#include "app/preview/preview_fit.h"

#include <cmath>

namespace lumtrex {

namespace {

// Centres an extent `t` (real) in `box` pixels: (start, end), end exclusive.
void centre(double t, int box, int& start, int& end)
{
    if (box > t) {
        // The spare space is halved. For a box of 100 and an extent of 60.4, g = 40, which gives
        // start 20 and end 80.
        const int g = int(std::nearbyint(box - t));
        start = g / 2;
        end = int(std::nearbyint(t)) + g / 2;
    } else {
        start = 0;
        end = int(std::nearbyint(t));
    }
}

}  // namespace

std::optional<PreviewPlacement> place_preview(int w, int h, int box_w, int box_h)
{
    if (w <= 0 || h <= 0)
        return std::nullopt;
    PreviewPlacement p;
    if (w > box_w || h > box_h) {
        // For a 400 x 200 picture in a 100 x 100 box: r = 2, tw = 200 > 100, so tw = 100 and th =
        // 50, which centres to top 25 and bottom 75.
        const double r = double(w) / double(h);
        double tw = box_h * r;
        double th = box_h;
        if (tw > box_w) {
            tw = box_w;
            th = box_w / r;
        }
        if (th > box_h) {
            th = box_h;
            tw = box_h * r;
        }
        p.stretch = true;
        centre(tw, box_w, p.left, p.right);
        centre(th, box_h, p.top, p.bottom);
    } else {
        // Integer halves are used. For a box of 101 and w = 50, left = 50 - 25 = 25 and right =
        // 75.
        p.left = box_w / 2 - w / 2;
        p.top = box_h / 2 - h / 2;
        p.right = p.left + w;
        p.bottom = p.top + h;
    }
    return p;
}

}  // namespace lumtrex
