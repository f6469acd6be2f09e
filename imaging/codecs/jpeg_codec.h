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
// Decodes as JpegScale::Full does (accurate DCT, the same colour handling), at
// eighths / 8 of the stored size (1..8; libjpeg scales in the DCT, so a reduced
// picture costs a fraction of a whole one).
ImageResult decode_jpeg_scaled(const QByteArray& file, int eighths, QSize* full_size = nullptr);
// The smallest n in 1..8 at which a width x height JPEG decodes to at least
// min_width x min_height; 8 when only the whole picture does.
int jpeg_eighths_covering(int width, int height, int min_width, int min_height);
// Whether a file of `file_bytes` can hold a picture of this size (from its frame
// header): a tiny file that claims a giant picture is refused before the picture
// is allocated.
bool jpeg_size_plausible(double width, double height, bool sequential_huffman, std::size_t file_bytes);
// Encodes a picture (any format; raised to 24 bits first) at quality 0..100 (clamped).
bool encode_jpeg(const Bitmap& bmp, int quality, QByteArray& out);

}  // namespace lumtrex
