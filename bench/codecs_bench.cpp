// Speed of the JPEG and PNG codecs on a 4000 x 3000 photo-like picture.
//
// Every benchmark also reports "x_memcpy": its time per picture divided by the
// time of one memcpy of the decoded 36 MB picture, measured in the same run
// right after it, so that figures from different machines can be compared.
// Both are taken in CPU time of the running thread (see bench_support.h).

#include "bench/bench_support.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/png_codec.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace lumtrex;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

struct Inputs {
    Bitmap photo;
    QByteArray jpeg;  // quality 80
    QByteArray png;
};

const Inputs& inputs()
{
    static const Inputs in = [] {
        Inputs r;
        r.photo = bench::photo_like(kWidth, kHeight);
        if (!encode_jpeg(r.photo, 80, r.jpeg) || !encode_png(r.photo, r.png))
            std::fprintf(stderr, "could not prepare the benchmark files\n");
        return r;
    }();
    return in;
}

// Runs `work` on the inputs once per iteration, against a memcpy of the picture.
template <typename Work>
void run_codec(benchmark::State& state, Work work)
{
    const Inputs& in = inputs();
    bench::run_timed(state, in.photo, [&] { work(in); });
}

void BM_memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> dst(inputs().photo.size_bytes());
    run_codec(state, [&](const Inputs& in) {
        std::memcpy(dst.data(), in.photo.data(), in.photo.size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    });
}

void BM_jpeg_decode_full(benchmark::State& state)
{
    run_codec(state, [](const Inputs& in) {
        ImageResult r = decode_jpeg(in.jpeg, JpegScale::Full);
        benchmark::DoNotOptimize(r.bitmap.data());
    });
}

void BM_jpeg_decode_eighth_fast(benchmark::State& state)
{
    run_codec(state, [](const Inputs& in) {
        ImageResult r = decode_jpeg(in.jpeg, JpegScale::EighthFast);
        benchmark::DoNotOptimize(r.bitmap.data());
    });
}

void BM_jpeg_encode_q80(benchmark::State& state)
{
    run_codec(state, [](const Inputs& in) {
        QByteArray out;
        encode_jpeg(in.photo, 80, out);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_png_decode(benchmark::State& state)
{
    run_codec(state, [](const Inputs& in) {
        ImageResult r = decode_png(in.png);
        benchmark::DoNotOptimize(r.bitmap.data());
    });
}

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_decode_full)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_decode_eighth_fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_encode_q80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_png_decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
