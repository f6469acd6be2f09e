// Fuzz target: the TIFF reader.
#include "imaging/codecs/tiff_codec.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const lumtrex::ImageResult r = lumtrex::decode_tiff(lumtrex::fuzz::bytes_of(data, size));
    if (r.ok())
        lumtrex::fuzz::touch(r.bitmap);
    return 0;
}
