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
// Encodes a picture (any format; raised to 24 bits first) at quality 0..100
// (clamped), with the colour profile `icc` (ICC bytes) when one is given, in as
// many APP2 markers as it needs.
bool encode_jpeg(const Bitmap& bmp, int quality, QByteArray& out, const QByteArray& icc = {});

// The one-click transforms as libjpeg's lossless transform knows them.
enum class JpegTransform { RotateCw, RotateCcw, FlipH, FlipV };

// Whether `t` moves every pixel of a width x height JPEG whose MCU is
// mcu_width x mcu_height pixels without loss: the edge it mirrors must be made
// of whole MCUs (a partial MCU at the right or bottom edge would come to lie at
// the left or top). Rotating clockwise mirrors the height, counter-clockwise the
// width, a left-right flip the width and a top-bottom flip the height.
bool jpeg_transform_perfect(JpegTransform t, int width, int height, int mcu_width, int mcu_height);

enum class LosslessJpeg {
    Done,
    NotPerfect,  // the size does not allow it, or the file is not a plain YCbCr/grey JPEG
    Failed,      // damaged or unreadable
};
// Turns or mirrors a JPEG by moving its DCT coefficients, with no decoding and
// no re-encoding, where jpeg_transform_perfect allows it: the result decodes to
// the original's pixels moved, and four quarter turns give back its pixels
// exactly. The colour profile is carried along; other markers (EXIF, comments)
// are not, the caller brings the metadata over. `out` receives the new file.
LosslessJpeg transform_jpeg_lossless(const QByteArray& file, JpegTransform t, QByteArray& out);

}  // namespace lumtrex
