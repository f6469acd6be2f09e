// Windows bitmap files, read and written by our own code so that depths,
// palettes and run-length types stay exactly as the program needs them.
#pragma once

#include "imaging/codecs/decoded_header.h"
#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Reads BMP/DIB/RLE files (with or without the 14-byte file header): 1, 4 and 8
// bits with palette (RLE4/RLE8 included), 16 bits as 5-5-5 or 5-6-5, 24 bits, 32
// bits (the fourth byte kept as alpha), BITMAPCOREHEADER and the info headers of
// every version, bottom-up and top-down. `depth` is the file's own pixel format:
// Bit15 for 5-5-5 files, Bit16 for 5-6-5. 16- and 32-bit files with other bit
// fields are decoded to 24 bits (32 when they have an alpha mask) and report
// Custom. Every size and offset is checked against the data before it is used;
// damaged or truncated files give an error.
ImageResult decode_bmp(const QByteArray& file);

// What decode_bmp would give, without the pixels: makes every check decode_bmp makes
// before it reads pixels, on `head`, the start of a file of `file_size` bytes
// (headers and palette lie in its first kilobytes). A run-length stream is walked as
// decoding would walk it, which needs the whole file. False wherever decode_bmp
// would refuse the file or only it can tell.
bool bmp_header(const QByteArray& head, std::size_t file_size, DecodedHeader& out);
// Writes the bitmap in its own format: 1, 4, 8 with its palette; 15 as 16-bit
// BI_RGB; 16 as 5-6-5 bit fields; 24; 32 with alpha in the fourth byte. False when
// the bitmap is empty or the file would be too large.
bool encode_bmp(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
