/*
 * Builds NearestMapper's two lookups from a palette. The first is the 32768-cell table, in which
 * each entry claims a cell by the top five bits of its red, green and blue. The second is an
 * open-addressed hash from exact colour to first index. map consults the hash only in claimed
 * cells, and calls fill_cell to settle and cache an unclaimed one.
 */
#include "imaging/pixels/quantize.h"

#include <cstdlib>
#include <limits>

namespace lumtrex {

namespace {

// Keys use only 24 bits, so this value never equals a real colour.
constexpr std::uint32_t kNoKey = 0xffffffffu;

std::uint32_t key_of(Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

}  // namespace

NearestMapper::NearestMapper(const Palette& palette) : palette_(palette)
{
    cells_.fill(-1);
    claimed_.fill(false);
    // Walk downwards so that the lower index is the one left in a shared cell.
    for (int i = int(palette_.size()) - 1; i >= 0 && i < 32768; --i) {
        const Rgb c = palette_[std::size_t(i)];
        const std::size_t cell = std::size_t(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        cells_[cell] = std::int16_t(i);
        claimed_[cell] = true;
    }
    // The exact colours: a table at most half full, the first entry of a colour kept.
    std::size_t table_size = 16;
    // A power of two at least twice the palette size, so the mask works and a probe always reaches
    // an empty slot; 256 entries give 512.
    while (table_size < 2 * palette_.size())
        table_size *= 2;
    keys_.assign(table_size, kNoKey);
    entries_.assign(table_size, -1);
    for (std::size_t i = 0; i < palette_.size() && i < 32768; ++i) {
        const std::uint32_t key = key_of(palette_[i]);
        std::size_t h = (key * 2654435761u) & (table_size - 1);
        while (keys_[h] != kNoKey && keys_[h] != key)
            h = (h + 1) & (table_size - 1);
        // A repeated colour finds its key already present and is skipped, leaving the earlier
        // index.
        if (keys_[h] == kNoKey) {
            keys_[h] = key;
            entries_[h] = std::int32_t(i);
        }
    }
}

int NearestMapper::exact(Rgb c) const
{
    const std::uint32_t key = key_of(c);
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t h = (key * 2654435761u) & mask; keys_[h] != kNoKey; h = (h + 1) & mask)
        if (keys_[h] == key)
            return entries_[h];
    return -1;
}

int NearestMapper::fill_cell(int cell, Rgb c)
{
    int best = 0;
    int best_d = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const Rgb p = palette_[i];
        const int d = std::abs(int(p.r) - c.r) + std::abs(int(p.g) - c.g) + std::abs(int(p.b) - c.b);
        // Strict comparison keeps the lower index on a tie.
        if (d < best_d) {
            best_d = d;
            best = int(i);
        }
    }
    cells_[std::size_t(cell)] = std::int16_t(best);
    return best;
}

}  // namespace lumtrex
