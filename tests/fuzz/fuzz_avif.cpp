// Fuzz target: the AVIF reader (decode, header, metadata).
#include "tests/fuzz/fuzz_modern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumtrex::fuzz::modern_reader(lumtrex::ModernFormat::Avif, data, size);
}
