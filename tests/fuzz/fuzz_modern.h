// The body the HEIF, AVIF, WebP and JPEG XL fuzz targets share: decode, header
// and metadata of one input through the format's module.
#pragma once

#include "imaging/codecs/modern_codecs.h"
#include "tests/fuzz/fuzz_target.h"

namespace lumtrex::fuzz {

inline int modern_reader(ModernFormat format, const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytes_of(data, size);
    const ImageResult r = decode_modern(format, bytes);
    if (r.ok())
        touch(r.bitmap);
    // A header the container gives must agree with a successful decode; the
    // picture data itself shows damage only in decoding.
    DecodedHeader h;
    check_header(modern_header(format, bytes, h), h, r, false);
    PictureMetadata meta;
    modern_metadata(format, bytes, meta);
    return 0;
}

}  // namespace lumtrex::fuzz
