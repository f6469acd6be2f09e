// Speed of the animated GIF writer's colour work and of a whole animation write.
//
// Every benchmark reports "x_memcpy": its time per run divided by the best time
// of one memcpy of the frame it works on (1920 x 1080 x 3 bytes, or 480 x 270 x 3
// for the animation), measured in the same run right after it, so that both see
// the same load of a shared machine.

#include "imaging/gif_writer.h"
#include "imaging/transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace lumtrex;
using Clock = std::chrono::steady_clock;

// Gradients, soft waves and mild noise, moving with `phase` so that the frames
// of an animation differ.
Bitmap photo_like(int width, int height, int phase)
{
    Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
    std::uint32_t seed = 2024u + std::uint32_t(phase);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b.row(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 9) - 4;
            const double wave = 40 * std::sin(fx * 9.0 + fy * 4.0 + phase * 0.3) * std::cos(fy * 7.0 - fx * 2.0);
            auto clamp = [](double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
            row[3 * x] = clamp(90 + 100 * fy + wave + noise);
            row[3 * x + 1] = clamp(60 + 120 * fx * fy + 0.5 * wave + noise);
            row[3 * x + 2] = clamp(50 + 170 * fx - wave + noise);
        }
    }
    return b;
}

const Bitmap& hd_frame()
{
    static const Bitmap b = photo_like(1920, 1080, 0);
    return b;
}

const std::vector<Bitmap>& small_frames()
{
    static const std::vector<Bitmap> frames = [] {
        std::vector<Bitmap> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(photo_like(480, 270, i));
        return v;
    }();
    return frames;
}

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

template <typename Work>
void run_timed(benchmark::State& state, const Bitmap& reference, Work work)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        state.counters["x_memcpy"] = total / double(state.iterations()) / time_memcpy(reference);
}

void BM_memcpy_1080(benchmark::State& s)
{
    std::vector<std::uint8_t> dst(hd_frame().size_bytes());
    run_timed(s, hd_frame(), [&] {
        std::memcpy(dst.data(), hd_frame().data(), hd_frame().size_bytes());
        benchmark::DoNotOptimize(dst.data());
    });
}

// Octree palette of the frame and nearest-colour mapping, as an adaptive frame is reduced.
void BM_octree_and_map_1080(benchmark::State& s)
{
    run_timed(s, hd_frame(), [] {
        Bitmap out = reduce_for_gif(hd_frame(), GifPalette::Adaptive, false);
        benchmark::DoNotOptimize(out.data());
    });
}

// The web palette with serpentine Floyd-Steinberg diffusion.
void BM_web_dither_1080(benchmark::State& s)
{
    run_timed(s, hd_frame(), [] {
        Bitmap out = reduce_for_gif(hd_frame(), GifPalette::Web, false);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_rotation_cw_1080(benchmark::State& s)
{
    run_timed(s, hd_frame(), [] {
        Bitmap b = hd_frame();
        rotation(b, true);
        benchmark::DoNotOptimize(b.data());
    });
}

// Twenty 480 x 270 frames appended with add_gif_frame (adaptive palette) and the
// file encoded; the ratio is to one memcpy of one frame.
void BM_write_animation_20x480x270(benchmark::State& s)
{
    run_timed(s, small_frames()[0], [] {
        GifWriter gif(GifPalette::Adaptive);
        for (const Bitmap& f : small_frames())
            add_gif_frame(gif, f, 10);
        QByteArray out;
        gif.encode(out);
        benchmark::DoNotOptimize(out.data());
    });
}

BENCHMARK(BM_memcpy_1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_octree_and_map_1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_web_dither_1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rotation_cw_1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_animation_20x480x270)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
