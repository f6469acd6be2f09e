// One thumbnail, from the shared cache or from the picture file. Runs on the
// thumbnail builder's worker thread: it touches no widget and no shared state.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace lumtrex {

class ThumbnailCache;

// A picture decoded for its thumbnail.
struct ThumbPicture {
    Bitmap picture;   // the file's picture, possibly reduced (a JPEG decoded at n / 8)
    QSize full_size;  // the picture's own size
    QByteArray icc;   // the file's colour profile; empty when it has none
    bool ok() const { return !picture.empty() && full_size.width() > 0 && full_size.height() > 0; }
};

// Decodes a picture file for the thumbnail view. A JPEG is decoded at one
// eighth of its size with the fastest method, unless that copy would be smaller
// than the shared cache's 128-pixel entry (a picture under 1,024 pixels), when
// it is decoded at the smallest scale n / 8 whose longer side reaches 128, or
// whole when no smaller one does; other pictures through the picture loaders.
// Empty when the file cannot be decoded.
ThumbPicture decode_for_thumbnail(const QString& path);

struct Thumbnail {
    Bitmap tile;              // the finished 64 x 64 tile; empty when the file cannot be decoded
    bool from_cache = false;  // the tile was made from the shared cache without decoding
};

// The tile of a picture file. With a cache, a valid entry is used instead of
// decoding; otherwise the file is decoded and, when the result is a faithful
// thumbnail (at least 128 pixels on its longer side, or the whole picture), the
// entry is written for the next time. Both ways give the same tile: it is always
// made from the picture reduced to the cache's 128 pixels, in sRGB (to_srgb)
// when the file has a colour profile, as the file managers sharing the cache
// expect.
Thumbnail make_thumbnail(const QString& path, const ThumbnailCache* cache);

}  // namespace lumtrex
