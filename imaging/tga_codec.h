// Targa files, read and written by our own code.
#pragma once

#include "imaging/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Reads image types 1, 2, 3 (uncompressed) and 9, 10, 11 (run-length), 8-bit
// colour-mapped (any map entry size), grey, 15/16/24/32-bit true colour, any origin.
ImageResult decode_tga(const QByteArray& file);
// Writes a run-length compressed Targa: type 9 for an 8-bit palette picture (24-bit
// colour map), type 10 for 15/16 (written as 16-bit A1R5G5B5), 24 and 32 bits.
// 1- and 4-bit pictures are refused (false); the caller converts them first.
bool encode_tga_rle(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
