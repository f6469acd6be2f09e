// Fuzz target: the TIFF reader.
#include "imaging/codecs/tiff_codec.h"
#include "tests/fuzz/fuzz_target.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const lumtrex::ImageResult r = lumtrex::decode_tiff(lumtrex::fuzz::bytes_of(data, size));
    if (r.ok())
        lumtrex::fuzz::touch(r.bitmap);
    // The header read from a file of the same bytes. Data damaged inside a
    // compressed strip shows only in decoding, so an accepted header promises
    // agreement with a successful decode, not the decode itself.
    const int fd = memfd_create("fuzz.tif", 0);
    if (fd >= 0) {
        if (size == 0 || write(fd, data, size) == ssize_t(size)) {
            lumtrex::DecodedHeader h;
            lumtrex::fuzz::check_header(lumtrex::tiff_header(fd, size, h), h, r, false);
        }
        close(fd);
    }
    return 0;
}
