// The arithmetic of the editor's preview canvas: the rectangle a picture is
// fitted into, the zoom steps, the scroll ranges and the mapping from canvas
// positions to picture pixels. Pure functions; the canvas widget holds the state.
#pragma once

#include "editor/shape_geometry.h"

#include <optional>

namespace lumtrex {

struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ViewRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The picture (aspect ratio pic_w / pic_h) fitted into a canvas, touching two
// opposite edges and centred the other way; a picture smaller than the canvas
// is enlarged. Empty for a picture without area.
ViewRect fit_rect(int pic_w, int pic_h, int canvas_w, int canvas_h);

// One zoom step for a displayed side: round(side x 0.05), so sides of 10
// pixels or less no longer change.
int zoom_step(int side);

struct ViewSize {
    int width = 0, height = 0;
    bool operator==(const ViewSize& o) const { return width == o.width && height == o.height; }
};
// The displayed size after "放大" (in) or "缩小" (out), each side stepped on its
// own. nullopt when the larger picture could not be held in memory (the zoom
// then stays where it is) or a side would drop below 1.
std::optional<ViewSize> zoomed_size(ViewSize displayed, bool zoom_in);

// A scroll bar for a displayed extent: enabled with range 0..displayed - canvas
// when the picture is larger than the canvas, else disabled (position 0).
struct ScrollRange {
    bool enabled = false;
    int maximum = 0;
};
ScrollRange scroll_range(int displayed, int canvas);

// Canvas to picture: (c + scroll - offset) / scale, unrounded (hit tests use it).
double canvas_to_picture(int c, int scroll, int offset, double scale);

struct ViewMapping {
    int scroll_x = 0, scroll_y = 0;
    int offset_x = 0, offset_y = 0;
    double scale_x = 1, scale_y = 1;
};
// The picture pixel a mouse position stands for, as the drawing tools store
// it: each canvas coordinate raised to -80000 when lower, mapped, rounded to
// nearest (halves to even), and held to -59999 and above so it stays a point of
// the shape list.
IPoint picture_point(int x, int y, const ViewMapping& m);

}  // namespace lumtrex
