// The pattern frames that ship with the program, drawn by our own code: each
// is a 32-bit picture whose alpha is 255 where the frame covers the picture
// and 0 where the picture shows through. The generator writes them as ".zeb"
// files (32-bit Targa) beside the program.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <vector>

namespace lumtrex {

struct FrameArt {
    const char* name;  // file name without ".zeb"
    Bitmap (*draw)();
};

// The bundled frames, 640 x 480 each.
const std::vector<FrameArt>& bundled_frames();

}  // namespace lumtrex
