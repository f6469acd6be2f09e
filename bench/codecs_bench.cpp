// Speed of the JPEG and PNG codecs on a 4000 x 3000 photo-like picture.
//
// Every benchmark also reports "x_memcpy": its time per picture divided by the
// time of one memcpy of the decoded 36 MB picture, measured in the same run
// right after it, so that figures from different machines can be compared.

#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace lumtrex;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth gradients and broad soft shapes with mild noise, as a camera gives:
// compressible, but not flat enough to make the codecs' work trivial.
Bitmap photo_like(int width, int height)
{
    Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
    std::uint32_t seed = 2024;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b.row(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 9) - 4;
            const double wave = 40 * std::sin(fx * 9.0 + fy * 4.0) * std::cos(fy * 7.0 - fx * 2.0);
            auto clamp = [](double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
            row[3 * x] = clamp(90 + 100 * fy + wave + noise);
            row[3 * x + 1] = clamp(60 + 120 * fx * fy + 0.5 * wave + noise);
            row[3 * x + 2] = clamp(50 + 170 * fx - wave + noise);
        }
    }
    return b;
}

// Best of many copies after a few untimed ones (page faults, clock ramp-up):
// the cost of touching the picture's memory once.
double time_memcpy(const Bitmap& picture)
{
    std::vector<std::uint8_t> dst(picture.size_bytes());
    double best = 1e9;
    for (int i = -3; i < 12; ++i) {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), picture.data(), picture.size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        if (i >= 0)
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

struct Inputs {
    Bitmap photo;
    QByteArray jpeg;  // quality 80
    QByteArray png;
};

const Inputs& inputs()
{
    static const Inputs in = [] {
        Inputs r;
        r.photo = photo_like(kWidth, kHeight);
        if (!encode_jpeg(r.photo, 80, r.jpeg) || !encode_png(r.photo, r.png))
            std::fprintf(stderr, "could not prepare the benchmark files\n");
        return r;
    }();
    return in;
}

// Runs `work` once per iteration, timing each run itself; the memcpy reference
// is taken right after, with the same clock, so that both see the same load of
// a shared machine.
template <typename Work>
void run_timed(benchmark::State& state, Work work)
{
    const Inputs& in = inputs();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work(in);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        state.counters["x_memcpy"] = total / double(state.iterations()) / time_memcpy(in.photo);
}

void BM_memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> dst(inputs().photo.size_bytes());
    run_timed(state, [&](const Inputs& in) {
        std::memcpy(dst.data(), in.photo.data(), in.photo.size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    });
}

void BM_jpeg_decode_full(benchmark::State& state)
{
    run_timed(state, [](const Inputs& in) {
        ImageResult r = decode_jpeg(in.jpeg, JpegScale::Full);
        benchmark::DoNotOptimize(r.bitmap.data());
    });
}

void BM_jpeg_decode_eighth_fast(benchmark::State& state)
{
    run_timed(state, [](const Inputs& in) {
        ImageResult r = decode_jpeg(in.jpeg, JpegScale::EighthFast);
        benchmark::DoNotOptimize(r.bitmap.data());
    });
}

void BM_jpeg_encode_q80(benchmark::State& state)
{
    run_timed(state, [](const Inputs& in) {
        QByteArray out;
        encode_jpeg(in.photo, 80, out);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_png_decode(benchmark::State& state)
{
    run_timed(state, [](const Inputs& in) {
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
