// Where the preview puts a picture of w x h pixels in a box of B x H pixels.
#pragma once

#include <optional>

namespace lumtrex {

struct PreviewPlacement {
    // True: the picture is stretched into (left, top)-(right, bottom), right and
    // bottom exclusive. False: it is drawn unscaled with its top left at (left, top)
    // and right/bottom are left + w, top + h.
    bool stretch = false;
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const PreviewPlacement& o) const
    {
        return stretch == o.stretch && left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// A picture larger than the box in either direction is fitted into it keeping
// its aspect ratio and centred; a smaller one is centred unscaled. Nothing for an
// empty picture.
std::optional<PreviewPlacement> place_preview(int w, int h, int box_w, int box_h);

}  // namespace lumtrex
