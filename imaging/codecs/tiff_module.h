// The table of entry points of the TIFF module (libtiff and the compression
// libraries it pulls in), opened at the first TIFF read or write; see
// codec_module.h.
#pragma once

#include "imaging/codecs/image_result.h"
#include "imaging/codecs/tiff_codec.h"

#include <QByteArray>

namespace lumtrex {

struct TiffCodecs {
    int version;
    ImageResult (*decode_tiff)(const QByteArray& file);
    bool (*encode_tiff_with_profile)(const Bitmap& bmp, QByteArray& out, const QByteArray& icc);
    bool (*tiff_header)(int fd, std::uint64_t file_size, DecodedHeader& out);
    QByteArray (*tiff_icc_profile)(const QByteArray& file);
};

constexpr int kTiffModuleVersion = 3;
constexpr const char* kTiffModule = "lumtrex_tiff.so";
constexpr const char* kTiffEntry = "lumtrex_tiff_codecs";

}  // namespace lumtrex
