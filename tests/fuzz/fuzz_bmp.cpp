// Fuzz target: the BMP reader.
#include "imaging/codecs/bmp_codec.h"
#include "tests/fuzz/fuzz_target.h"

// Decodes the input as BMP, touches every row of a successful result, and always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const lumtrex::ImageResult r = lumtrex::decode_bmp(lumtrex::fuzz::bytes_of(data, size));
    if (r.ok())
        lumtrex::fuzz::touch(r.bitmap);
    return 0;
}
