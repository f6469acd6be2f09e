// Size and colour depth of a picture from its header, without decoding pixels.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QString>

#include <optional>

namespace lumtrex {

struct PictureHeader {
    int width = 0;
    int height = 0;
    PixelFormat depth = PixelFormat::Bit24;  // as load_any reports it
};

// For a JPEG, PNG, GIF, BMP, Targa, TIFF, HEIF, AVIF, WebP or JPEG XL (in its
// container) named as load_any reads it, the width,
// height and depth that load_any would give, read through the same libraries
// (or our own decoders' checks) from the headers alone. nullopt for every other
// format, for a file cut short (one that does not end with its format's end
// marker, a run-length stream that stops early, a strip past the end of the
// file), and whenever the header is not one the decoder accepts: then decoding
// tells what is wrong.
std::optional<PictureHeader> read_picture_header(const QString& path);

}  // namespace lumtrex
