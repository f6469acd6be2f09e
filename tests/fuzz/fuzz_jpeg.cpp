// Fuzz target: the JPEG reader at full size and at the thumbnails' 1/8.
#include "imaging/codecs/jpeg_codec.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = lumtrex::fuzz::bytes_of(data, size);
    for (lumtrex::JpegScale scale : {lumtrex::JpegScale::Full, lumtrex::JpegScale::EighthFast}) {
        const lumtrex::ImageResult r = lumtrex::decode_jpeg(file, scale);
        if (r.ok())
            lumtrex::fuzz::touch(r.bitmap);
    }
    return 0;
}
