// Targa files, read and written by our own code.
#pragma once

#include "imaging/codecs/decoded_header.h"
#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Reads image types 1, 2, 3 (uncompressed) and 9, 10, 11 (run-length), with any
// origin corner: 8-bit colour-mapped (map entries of 15, 16, 24 or 32 bits, any
// first entry), 8-bit grey (an 8-bit bitmap with a grey palette), 16-bit grey with
// alpha (32 bits), 15/16-bit true colour (a Bit15 bitmap, attribute bit cleared),
// 24 and 32 bits (the fourth byte kept as alpha). Every length is checked against
// the data; damaged or truncated files give an error.
ImageResult decode_tga(const QByteArray& file);

// What decode_tga would give, without the pixels: makes every check decode_tga makes
// before it reads pixels, on `head`, the start of a file of `file_size` bytes. A
// run-length stream is walked as decoding walks it, which needs the whole file.
// False wherever decode_tga would refuse the file.
bool tga_header(const QByteArray& head, std::size_t file_size, DecodedHeader& out);
// Writes a run-length compressed Targa, bottom-left origin, with the version 2
// footer: type 9 for an 8-bit palette picture (24-bit colour map), type 10 for
// 15/16 (written as 16-bit A1R5G5B5, every pixel opaque; 5-6-5 green loses its
// lowest bit), 24 and 32 bits (8 alpha bits). 1- and 4-bit pictures are refused
// (false); the caller converts them first. False also for pictures wider or higher
// than 65535.
bool encode_tga_rle(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
