// Colour reduction: the octree palette, the fixed system and web palettes, the
// nearest-colour cell table and Floyd-Steinberg error diffusion. Every GIF writer
// and every reduction of a picture below 16 bits goes through here.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lumtrex {

// The GIF palette option of the settings dialog.
enum class GifPalette { Adaptive, System, Web };

// Nearest-colour mapping. A colour that is in the palette maps to its own entry
// (the first one when the palette holds it twice). Any other colour goes through
// a table of 32 x 32 x 32 cells indexed by the top
// five bits of red, green and blue. Every palette entry first claims the cell of
// its own top five bits (the lower index wins a shared cell). A colour whose cell
// is still empty takes the entry with the smallest |dr| + |dg| + |db| (the lower
// index on a tie), and that entry is stored in the cell for every later colour of
// the cell. The answer for a colour therefore depends on which colours of its cell
// came first, exactly as the program's mapping does.
class NearestMapper {
public:
    explicit NearestMapper(const Palette& palette);
    int map(Rgb c)
    {
        const int cell = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        const std::int16_t v = cells_[std::size_t(cell)];
        if (v < 0)
            return fill_cell(cell, c);
        if (claimed_[std::size_t(cell)]) {
            const int own = exact(c);
            if (own >= 0)
                return own;
        }
        return v;
    }

private:
    int fill_cell(int cell, Rgb c);
    int exact(Rgb c) const;
    Palette palette_;
    std::array<std::int16_t, 32 * 32 * 32> cells_;
    // Cells that hold a palette entry, and the entries by colour (open addressing).
    std::array<bool, 32 * 32 * 32> claimed_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::int32_t> entries_;
};

// Octree quantization (Gervautz and Purgathofer) of the pixels of a 24- or 32-bit
// picture, read row by row, to at most `max_colours` colours: depth 8, reducible
// lists per depth with new interior nodes at the front, the first node of the
// deepest non-empty list merged while there are too many leaves. The palette is
// the leaves in tree order, each the integer average of its pixels.
Palette octree_palette(const Bitmap& src, int max_colours);

// The 20 static system colours: the first ten go to entries 0-9, the last ten to 246-255.
const std::array<Rgb, 20>& static_system_colours();
// 10 system colours, 236 octree colours of the picture (padded with black), 10 system colours.
Palette system_palette(const Bitmap& src);
// The fixed 216-colour web palette: entry 36i + 6j + k = (51i, 51j, 51k).
Palette web_palette();

// Every pixel of `src` mapped through NearestMapper, no dithering; 8-bit result.
Bitmap map_nearest(const Bitmap& src, const Palette& palette);
// Serpentine Floyd-Steinberg diffusion onto `palette` (7/16 ahead, 3/16 behind-below,
// 5/16 below, 1/16 ahead-below; shares summed in sixteenths and applied as
// (sum + 8) / 16 truncating; corrected channels clamped to 0..255). The web palette is
// mapped by the level rule (v + 3) / 51, any other palette through NearestMapper.
Bitmap dither_fs(const Bitmap& src, const Palette& palette, bool web_levels);

// The palette of a picture under a GIF option.
Palette gif_palette(const Bitmap& src, GifPalette option);
// One 8-bit frame for a GIF: the option's palette, with diffusion when `dither`
// (single pictures) or, for animation frames, diffusion only for the web option.
Bitmap reduce_for_gif(const Bitmap& src, GifPalette option, bool dither);

}  // namespace lumtrex
