// The nine-position grid of the placement tabs: where a stamp or watermark of
// w x h pixels goes on a W x H picture, as fractions of the picture's size.
#pragma once

#include <QString>

#include <optional>

namespace lumtrex {

enum class GridCell { TopLeft, TopCentre, TopRight, MiddleLeft, Centre, MiddleRight, BottomLeft, BottomCentre, BottomRight };

// The cell's hint text ("左上", "上中", ... "右下").
QString grid_hint(GridCell c);

struct GridPlace {
    std::optional<double> x;  // unset when W is 0 or less
    std::optional<double> y;  // unset when H is 0 or less
};
// Left column 0.01, centre (W/2 - w/2) / W, right (W - w) / W - 0.01; rows alike.
GridPlace grid_place(GridCell c, int picture_w, int picture_h, int item_w, int item_h);

// A fraction as a position edit shows it: times 100, up to 15 significant digits.
QString percent_text(double fraction);

}  // namespace lumtrex
