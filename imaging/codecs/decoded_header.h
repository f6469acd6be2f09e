// What one of our decoders would give for a file, read from its header
// without the pixels (bmp_header, tga_header, tiff_header).
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

struct DecodedHeader {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::Bit24;  // of the bitmap the decoder makes
    PixelFormat depth = PixelFormat::Bit24;   // the decoder's `depth`
    bool needs_whole_file = false;            // a run-length file: ask again with all of it
};

}  // namespace lumtrex
