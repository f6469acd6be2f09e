// The 64 x 64 tiles of the thumbnail view: where a picture goes on its tile and
// how the tile is drawn. Pure functions of their arguments, safe on any thread.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QSize>

namespace lumtrex {

constexpr int kTileSize = 64;               // a tile is 64 x 64 pixels
constexpr int kTileFit = kTileSize - 6;     // a larger picture is reduced to 58 pixels
constexpr Rgb kTileBorder = {250, 200, 200};  // the pink frame around a finished thumbnail

// Size and place of a picture of w x h pixels on its tile. A picture smaller than
// the tile both ways stays as it is; any other keeps its shape with its longer
// side 58 (x = w / h; h < w: 58 x round(58 / x), else round(x * 58) x 58, rounding
// to nearest with halves to even, never below 1). It is centred at
// ((64 - width) div 2, (64 - height) div 2).
struct TilePlacement {
    bool scaled = false;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TilePlacement& a, const TilePlacement& b)
    {
        return a.scaled == b.scaled && a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y;
    }
};
TilePlacement tile_placement(int w, int h);

// The size of a picture of w x h pixels with its longer side `box` (shape kept,
// halves rounded to even, never below 1); the picture's own size when it already
// fits.
QSize fit_in_box(int w, int h, int box);

// The picture reduced to w x h, each output pixel the rounded mean of its block
// of source pixels (blocks start at floor(i * source / w)). Anything but a
// reduction of a 24-bit picture goes to the box-filter resampler instead.
Bitmap reduce_to(const Bitmap& picture, int w, int h);

// A 24-bit copy of any picture; a picture with alpha is laid over white.
Bitmap over_white(const Bitmap& picture);

// The placeholder every unfinished item shows: `no_image` reduced to 64 x 64
// with the box filter.
Bitmap placeholder_tile(const Bitmap& no_image);

// The finished tile of a picture whose own size is `full_size`: the pink frame
// over white, and the picture centred on it as tile_placement() says. `picture`
// may be a reduced copy (a JPEG decoded at one eighth, a cached thumbnail): it is
// brought to the placed size with reduce_to(), or, when that fails, `no_image`
// is. Empty when `full_size` has no area.
Bitmap thumbnail_tile(const Bitmap& picture, QSize full_size, const Bitmap& no_image);

// The built-in placeholder picture, 128 x 128, 24 bits.
const Bitmap& no_image();

}  // namespace lumtrex
