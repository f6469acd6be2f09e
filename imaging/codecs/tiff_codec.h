// TIFF and fax files through libtiff (first page).
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Bilevel pictures give a 1-bit bitmap, every other picture 24 bits (32 with alpha).
ImageResult decode_tiff(const QByteArray& file);
// Writes an LZW-compressed TIFF at the bitmap's depth
// (1-bit bilevel, 4/8-bit palette, 24-bit RGB, 32-bit RGBA; 15/16 as RGB).
bool encode_tiff(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
