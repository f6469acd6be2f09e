// PNG through libpng.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace lumtrex {

// Decodes any PNG: 1-bit grey/palette files keep 1 bit; other palette files 8 (or 4)
// bits; true colour 24 bits; with alpha 32 bits. 16-bit samples are reduced to 8.
ImageResult decode_png(const QByteArray& file);
// What the chunks of a PNG say before libpng sees them, given the first `size`
// bytes of a file of `file_size` (past its 8-byte signature): a chunk longer than
// the file, or a picture larger than its compressed data can unpack to (deflate
// expands at most 1032 times), gives the reason; an empty text when neither.
QString png_chunk_problem(const unsigned char* data, std::size_t size, std::size_t file_size);
// Writes the bitmap at its own depth: 1, 4, 8 as palette PNG, 15/16 and 24 as RGB,
// 32 as RGBA.
bool encode_png(const Bitmap& bmp, QByteArray& out);
// encode_png with the colour profile `icc` (an RGB profile's ICC bytes) in an
// iCCP chunk when one is given and libpng accepts it (else without).
bool encode_png_with_profile(const Bitmap& bmp, QByteArray& out, const QByteArray& icc);

}  // namespace lumtrex
