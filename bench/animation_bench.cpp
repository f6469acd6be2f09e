// Speed of the animated GIF writer's colour work and of a whole animation write.
//
// Every benchmark reports "x_memcpy": its time per run divided by the best time
// of one memcpy of the frame it works on (1920 x 1080 x 3 bytes, or 480 x 270 x 3
// for the animation), measured in the same run right after it, so that both see
// the same load of a shared machine. Both are taken in CPU time of the running
// thread (see bench_support.h).

#include "bench/bench_support.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/effects/transform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace lumtrex;

const Bitmap& hd_frame()
{
    static const Bitmap b = bench::photo_like(1920, 1080);
    return b;
}

const std::vector<Bitmap>& small_frames()
{
    static const std::vector<Bitmap> frames = [] {
        std::vector<Bitmap> v;
        for (int i = 0; i < 20; ++i)  // a variant per frame, so that the frames differ
            v.push_back(bench::photo_like(480, 270, i));
        return v;
    }();
    return frames;
}

void BM_memcpy_1080(benchmark::State& s)
{
    std::vector<std::uint8_t> dst(hd_frame().size_bytes());
    bench::run_timed(s, hd_frame(), [&] {
        std::memcpy(dst.data(), hd_frame().data(), hd_frame().size_bytes());
        benchmark::DoNotOptimize(dst.data());
    });
}

// Octree palette of the frame and nearest-colour mapping, as an adaptive frame is reduced.
void BM_octree_and_map_1080(benchmark::State& s)
{
    bench::run_timed(s, hd_frame(), [] {
        Bitmap out = reduce_for_gif(hd_frame(), GifPalette::Adaptive, false);
        benchmark::DoNotOptimize(out.data());
    });
}

// The web palette with serpentine Floyd-Steinberg diffusion.
void BM_web_dither_1080(benchmark::State& s)
{
    bench::run_timed(s, hd_frame(), [] {
        Bitmap out = reduce_for_gif(hd_frame(), GifPalette::Web, false);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_rotation_cw_1080(benchmark::State& s)
{
    bench::run_timed(s, hd_frame(), [] {
        Bitmap b = hd_frame();
        rotation(b, true);
        benchmark::DoNotOptimize(b.data());
    });
}

// Twenty 480 x 270 frames appended with add_gif_frame (adaptive palette) and the
// file encoded; the ratio is to one memcpy of one frame.
void BM_write_animation_20x480x270(benchmark::State& s)
{
    bench::run_timed(s, small_frames()[0], [] {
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
