// Fuzz target: a GIF's first frame, as the preview (8 bits) and the tools (on a
// 24-bit white canvas) read it, and the frame count.
#include "imaging/codecs/gif_codec.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = lumtrex::fuzz::bytes_of(data, size);
    for (const lumtrex::ImageResult& r :
         {lumtrex::decode_gif_first_frame(file), lumtrex::decode_gif_first_frame_24(file)})
        if (r.ok())
            lumtrex::fuzz::touch(r.bitmap);
    lumtrex::gif_frame_count(file);
    return 0;
}
