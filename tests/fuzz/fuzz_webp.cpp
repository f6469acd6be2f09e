// Fuzz target: the WEBP reader (decode, header, metadata).
#include "imaging/codecs/modern_codecs.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lumtrex;
    constexpr ModernFormat kFormat = ModernFormat::Webp;
    const QByteArray bytes = fuzz::bytes_of(data, size);
    const ImageResult r = decode_modern(kFormat, bytes);
    if (r.ok())
        fuzz::touch(r.bitmap);
    // A header the container gives must agree with a successful decode; the
    // picture data itself shows damage only in decoding.
    DecodedHeader h;
    fuzz::check_header(modern_header(kFormat, bytes, h), h, r, false);
    PictureMetadata meta;
    modern_metadata(kFormat, bytes, meta);
    return 0;
}
