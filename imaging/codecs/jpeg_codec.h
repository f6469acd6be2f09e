// JPEG through libjpeg-turbo.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>
#include <QSize>

#include <cstddef>

namespace lumtrex {

enum class JpegScale {
    Full,        // full size, accurate integer DCT
    EighthFast,  // one eighth of the size, fastest DCT and upsampling (thumbnails)
};

// Decodes to 24 bits (grey and CMYK files too). Errors never abort the process.
// `full_size`, when given, receives the picture's size as stored in the file
// (what a scaled decode is one eighth of).
ImageResult decode_jpeg(const QByteArray& file, JpegScale scale = JpegScale::Full, QSize* full_size = nullptr);
// Whether a file of `file_bytes` can hold a picture of this size (from its frame
// header): a tiny file that claims a giant picture is refused before the picture
// is allocated.
bool jpeg_size_plausible(double width, double height, bool sequential_huffman, std::size_t file_bytes);
// Encodes a picture (any format; raised to 24 bits first) at quality 0..100 (clamped).
bool encode_jpeg(const Bitmap& bmp, int quality, QByteArray& out);

}  // namespace lumtrex
