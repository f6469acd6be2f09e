#include "imaging/pixels/quantize.h"

#include <cstdlib>
#include <limits>

namespace lumtrex {

NearestMapper::NearestMapper(const Palette& palette) : palette_(palette)
{
    cells_.fill(-1);
    // Walk downwards so that the lower index is the one left in a shared cell.
    for (int i = int(palette_.size()) - 1; i >= 0 && i < 32768; --i) {
        const Rgb c = palette_[std::size_t(i)];
        cells_[std::size_t(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3))] = std::int16_t(i);
    }
}

int NearestMapper::fill_cell(int cell, Rgb c)
{
    int best = 0;
    int best_d = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const Rgb p = palette_[i];
        const int d = std::abs(int(p.r) - c.r) + std::abs(int(p.g) - c.g) + std::abs(int(p.b) - c.b);
        if (d < best_d) {
            best_d = d;
            best = int(i);
        }
    }
    cells_[std::size_t(cell)] = std::int16_t(best);
    return best;
}

}  // namespace lumtrex
