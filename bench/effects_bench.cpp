// Speed of the pixel effects, blends and resampling on a 4000 x 3000 picture.
//
// Every benchmark reports "x_memcpy": its time per run divided by the best time
// of one memcpy of the same buffer (the 24-bit picture, or the 32-bit one for
// the 32-bit blur), measured in the same run right after it. Both are taken
// in CPU time of the running thread (see bench_support.h).
//
// The loops use AVX2 or AVX-512 when the processor has it; with the
// environment variable LUMTREX_EFFECTS_LEVEL=sse2 (or avx2) they keep to that
// level, to compare the paths on one machine. The path used and the processor are
// printed with the results.

#include "bench/bench_support.h"
#include "imaging/effects/adjust.h"
#include "imaging/effects/blend.h"
#include "imaging/effects/blur.h"
#include "imaging/effects/resample.h"
#include "imaging/effects/sharpen.h"
#include "imaging/effects/simd_level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace lumtrex;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

struct Inputs {
    Bitmap photo;   // the picture effects work on (a fresh copy per benchmark)
    Bitmap layer;   // a second picture, the source of the blends
    Bitmap ramp;    // a grey mask with every level, changing smoothly
    Bitmap noise;   // a grey mask whose level changes at every pixel: the worst case
    Bitmap text;    // a text watermark's mask: black, white letters, soft edges
};

const Inputs& inputs()
{
    static const Inputs in = [] {
        Inputs r;
        r.photo = bench::photo_like(kWidth, kHeight);
        r.layer = bench::photo_like(kWidth, kHeight, 1);
        r.ramp = Bitmap::make(kWidth, kHeight, PixelFormat::Bit24);
        r.noise = Bitmap::make(kWidth, kHeight, PixelFormat::Bit24);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = r.ramp.row(y) + 3 * x;
                p[0] = p[1] = p[2] = std::uint8_t((x + y) * 255 / (kWidth + kHeight - 2));
                p = r.noise.row(y) + 3 * x;
                p[0] = p[1] = p[2] = std::uint8_t((x * 7 + y * 13) & 255);
            }
        // Blocks of 40 x 60 "letters" on every other place of a grid, in
        // rows of text, with a 6-pixel ramp at their edges.
        r.text = Bitmap::make(kWidth, kHeight, PixelFormat::Bit24);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int cx = x % 80, cy = y % 200;
                const int edge = std::min({cx, 40 - cx, cy, 60 - cy});
                const int v = (cx < 40 && cy < 60) ? std::min(255, 43 * std::max(edge, 0)) : 0;
                std::uint8_t* p = r.text.row(y) + 3 * x;
                p[0] = p[1] = p[2] = std::uint8_t(v);
            }
        return r;
    }();
    return in;
}

// Runs `work` on `picture` once per iteration, timing each run itself. In-place
// effects keep working on the same picture: none of them is faster or slower
// for the values a previous run left.
template <typename Work>
void run_on(benchmark::State& state, Bitmap picture, Work work)
{
    bench::run_timed(state, picture, [&] {
        work(picture);
        benchmark::DoNotOptimize(picture.data());
    });
}

template <typename Work>
void run24(benchmark::State& state, Work work)
{
    run_on(state, inputs().photo, work);
}

void BM_memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> dst(inputs().photo.size_bytes());
    run24(state, [&](Bitmap& b) { std::memcpy(dst.data(), b.data(), b.size_bytes()); });
}

// Arithmetic point operations.
void BM_pic_light(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_light(b, 23); }); }
void BM_pic_rgb(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_rgb(b, 12, -7, 30); }); }
void BM_negative(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_negative(b); }); }

// Table-driven and weighted operations.
void BM_pic_gm(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_gm(b); }); }
void BM_pic_nocolor(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_nocolor(b); }); }
void BM_pic_saturation(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_saturation(b, 90); }); }
void BM_pic_contrast(benchmark::State& s)
{
    run24(s, [](Bitmap& b) { pic_contrast(b, 40, 0, 0, b.width() - 1, b.height() - 1); });
}

// Blends of a whole picture onto another.
void BM_text_mix(benchmark::State& s) { run24(s, [](Bitmap& b) { text_mix(inputs().layer, b, 40); }); }
void BM_color_add(benchmark::State& s)
{
    run24(s, [](Bitmap& b) { color_add(inputs().layer, b, 0, 0, 30, AddMode::Add); });
}
void BM_color_mix(benchmark::State& s) { run24(s, [](Bitmap& b) { color_mix(inputs().layer, b, 0, 0, 48); }); }
void BM_color_mask(benchmark::State& s)
{
    run24(s, [](Bitmap& b) { color_mask(inputs().layer, inputs().ramp, b, 0, 0, 80); });
}
void BM_color_mask_noise(benchmark::State& s)
{
    run24(s, [](Bitmap& b) { color_mask(inputs().layer, inputs().noise, b, 0, 0, 80); });
}
void BM_color_mask_text(benchmark::State& s)
{
    run24(s, [](Bitmap& b) { color_mask(inputs().layer, inputs().text, b, 0, 0, 80); });
}

// Neighbourhood filters.
void BM_pic_blur_32(benchmark::State& s) { run_on(s, to_32(inputs().photo), [](Bitmap& b) { pic_blur(b); }); }
void BM_pic_sharpen(benchmark::State& s) { run24(s, [](Bitmap& b) { pic_sharpen(b); }); }

// Resampling to 800 x 600 (the ratio is to a memcpy of the source picture).
void BM_resample(benchmark::State& s)
{
    const auto filter = ResampleFilter(s.range(0));
    run24(s, [filter](Bitmap& b) {
        Bitmap out = resample(b, 800, 600, filter);
        benchmark::DoNotOptimize(out.data());
    });
}

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_light)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_rgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_negative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_gm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_nocolor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_saturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_contrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_text_mix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_add)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_mix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_mask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_mask_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_mask_noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_blur_32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pic_sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resample)
    ->ArgName("filter")
    ->Arg(int(ResampleFilter::Smooth))
    ->Arg(int(ResampleFilter::Sharp))
    ->Arg(int(ResampleFilter::Jagged))
    ->Unit(benchmark::kMillisecond);

// The processor's model name from /proc/cpuinfo, or "unknown".
std::string cpu_model()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv)
{
    const char* level_env = std::getenv("LUMTREX_EFFECTS_LEVEL");
    const std::string want = level_env ? level_env : "";
    if (want == "sse2")
        lumtrex::detail::force_simd_level(lumtrex::detail::SimdLevel::Baseline);
    else if (want == "avx2")
        lumtrex::detail::force_simd_level(lumtrex::detail::SimdLevel::Avx2);
    benchmark::AddCustomContext("cpu_model", cpu_model());
    const auto level = lumtrex::detail::simd_level();
    benchmark::AddCustomContext("vector_path", level == lumtrex::detail::SimdLevel::Avx512 ? "avx512"
                                               : level == lumtrex::detail::SimdLevel::Avx2 ? "avx2"
                                                                                          : "sse2");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
