// Each fuzz target defines LLVMFuzzerTestOneInput over one reader. The same
// source is linked with libFuzzer (clang, -DLUMTREX_FUZZ=ON) and with
// replay_main.cpp, which runs the target over its stored corpus in every test run.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace lumtrex::fuzz {

// The input as a QByteArray that owns its bytes (the readers may keep a copy).
inline QByteArray bytes_of(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A decoded picture must be whole: every row readable. Touching the last byte
// of every row lets the sanitizers see a picture smaller than it claims.
template <typename Picture>
void touch(const Picture& p)
{
    volatile std::uint8_t sink = 0;
    for (int y = 0; y < p.height(); ++y)
        sink = sink ^ p.row(y)[p.stride() - 1];
    (void)sink;
}

// A header read must tell what decoding tells: size, format and depth. Aborts
// (which the fuzzer reports) when a header was accepted and the decoder gives
// something else. `must_decode`: an accepted header promises a successful decode.
template <typename Header, typename Result>
void check_header(bool accepted, const Header& h, const Result& r, bool must_decode)
{
    if (!accepted)
        return;
    if (!r.ok()) {
        if (!must_decode)
            return;
        std::fprintf(stderr, "header accepted, decoder refused\n");
        std::abort();
    }
    if (h.width != r.bitmap.width() || h.height != r.bitmap.height() || h.format != r.bitmap.format() ||
        h.depth != r.depth) {
        std::fprintf(stderr, "header and decoder disagree\n");
        std::abort();
    }
}

}  // namespace lumtrex::fuzz
