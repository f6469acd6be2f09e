// Fuzz target: the TGA reader.
#include "imaging/codecs/tga_codec.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = lumtrex::fuzz::bytes_of(data, size);
    const lumtrex::ImageResult r = lumtrex::decode_tga(file);
    if (r.ok())
        lumtrex::fuzz::touch(r.bitmap);
    // The header read, on the whole file and on its first bytes only.
    lumtrex::DecodedHeader h;
    lumtrex::fuzz::check_header(lumtrex::tga_header(file, size, h), h, r, true);
    lumtrex::fuzz::check_header(lumtrex::tga_header(file.left(64), size, h), h, r, true);
    return 0;
}
