// TIFF and fax files through libtiff (first page).
#pragma once

#include "imaging/codecs/decoded_header.h"
#include "imaging/codecs/image_result.h"

#include <QByteArray>

#include <cstdint>

namespace lumtrex {

// Bilevel pictures give a 1-bit bitmap, every other picture 24 bits (32 with alpha).
ImageResult decode_tiff(const QByteArray& file);

// What decode_tiff would give for the first page, without the pixels: reads the
// first directory of the open file `fd` of `file_size` bytes (the file position is
// left alone) and makes the checks decode_tiff's readers make before decoding: a
// page libtiff cannot read, and strips or tiles reaching past the end of the file or
// short of their pixels, give false. Data damaged inside a compressed strip shows
// only in decoding.
bool tiff_header(int fd, std::uint64_t file_size, DecodedHeader& out);
// Writes an LZW-compressed TIFF at the bitmap's depth
// (1-bit bilevel, 4/8-bit palette, 24-bit RGB, 32-bit RGBA; 15/16 as RGB), with
// the colour profile `icc` (an RGB profile's ICC bytes) in its ICC tag when one
// is given and the pixels are written as colour (RGB or palette).
bool encode_tiff_with_profile(const Bitmap& bmp, QByteArray& out, const QByteArray& icc);
// encode_tiff_with_profile without a profile.
bool encode_tiff(const Bitmap& bmp, QByteArray& out);
// The ICC profile of the first page; empty when it has none or the file cannot be read.
QByteArray tiff_icc_profile(const QByteArray& file);

}  // namespace lumtrex
