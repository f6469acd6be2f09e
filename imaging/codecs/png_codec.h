// PNG through libpng.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Decodes any PNG: 1-bit grey/palette files keep 1 bit; other palette files 8 (or 4)
// bits; true colour 24 bits; with alpha 32 bits. 16-bit samples are reduced to 8.
ImageResult decode_png(const QByteArray& file);
// Writes the bitmap at its own depth: 1, 4, 8 as palette PNG, 15/16 and 24 as RGB,
// 32 as RGBA.
bool encode_png(const Bitmap& bmp, QByteArray& out);

}  // namespace lumtrex
