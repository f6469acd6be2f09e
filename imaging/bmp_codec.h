// Windows bitmap files, read and written by our own code so that depths,
// palettes and run-length types stay exactly as the program needs them.
#pragma once

#include "imaging/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Reads BMP/DIB/RLE files: 1, 4, 8 bits with palette (RLE4/RLE8 included), 16 and 32
// bits with or without bit fields, 24 bits, bottom-up and top-down. Depth is the
// file's own bit count (16-bit 5-5-5 reports Bit15 storage as Bit16 for the table).
// A 32-bit file keeps its fourth byte as alpha.
ImageResult decode_bmp(const QByteArray& file);
// Writes the bitmap in its own format (1, 4, 8 with its palette; 15/16 as 16-bit
// BI_RGB or bit fields; 24; 32). False when the bitmap is empty.
bool encode_bmp(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
