/*
 * Places a stamp or watermark in one of nine grid cells as fractions of the picture's size, and
 * gives each cell's hint text and a percent rendering of a fraction.
 */
#include "editor/placement_grid.h"

namespace lumtrex {

namespace {

enum class Band { Start, Middle, End };

double band_fraction(Band b, double extent, double item)
{
    switch (b) {
    case Band::Start: return 0.01;
    case Band::Middle: return (extent / 2 - item / 2) / extent;
    // For example, W = 1000 and w = 200 give 0.4 for the middle band and 0.79 for the end band.
    case Band::End: return (extent - item) / extent - 0.01;
    }
    return 0.01;
}

}  // namespace

QString grid_hint(GridCell c)
{
    static const char* const kHints[] = {"左上", "上中", "右上", "左中", "中", "右中", "左下", "下中", "右下"};
    return QString::fromUtf8(kHints[int(c)]);
}

GridPlace grid_place(GridCell c, int picture_w, int picture_h, int item_w, int item_h)
{
    const int i = int(c);
    // Cells run row by row, so BottomRight (8) gives column End and row End.
    const Band col = Band(i % 3), row = Band(i / 3);
    GridPlace p;
    if (picture_w > 0)
        p.x = band_fraction(col, picture_w, item_w);
    if (picture_h > 0)
        p.y = band_fraction(row, picture_h, item_h);
    return p;
}

QString percent_text(double fraction) { return QString::number(fraction * 100, 'g', 15); }

}  // namespace lumtrex
