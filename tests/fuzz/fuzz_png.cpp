// Fuzz target: the PNG reader.
#include "imaging/codecs/png_codec.h"
#include "tests/fuzz/fuzz_target.h"

// Decodes the input as PNG, touches every row of a successful result, and always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const lumtrex::ImageResult r = lumtrex::decode_png(lumtrex::fuzz::bytes_of(data, size));
    if (r.ok())
        lumtrex::fuzz::touch(r.bitmap);
    return 0;
}
