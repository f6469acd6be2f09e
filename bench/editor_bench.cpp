// Speed of the editor's render (uppic) on a 4000 x 3000 picture.
//
// Every benchmark reports "x_memcpy": its time per render divided by the best
// time of one memcpy of the same 24-bit picture, measured in the same run right
// after it, both in CPU time of the running thread (the machine is shared, and
// the wall clock would also count the time spent waiting for a core).
//
// - stamp_only: the date stamp alone, the interactive case (every change of a
//   setting renders again); it must stay within 25 memcpys;
// - semi_transparent_stamp: the stamp blended at 50 percent through a layer;
// - text_watermark: the watermark at its defaults (shadow on);
// - everything: every step at its defaults, the drawing, the picture watermark
//   and a pattern frame included.

#include "assets/frame_art.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_frame.h"
#include "editor/picture_watermark.h"
#include "editor/render.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <time.h>

namespace {

using namespace lumtrex;

double thread_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

Bitmap photo_like()
{
    Bitmap b = Bitmap::make(kWidth, kHeight, PixelFormat::Bit24);
    std::uint32_t seed = 2024;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.row(y);
        const double fy = double(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth;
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

const Bitmap& picture()
{
    static const Bitmap p = photo_like();
    return p;
}

double time_memcpy(const Bitmap& pic)
{
    std::vector<std::uint8_t> dst(pic.size_bytes());
    double best = 1e9;
    for (int i = -3; i < 12; ++i) {
        const double t0 = thread_seconds();
        std::memcpy(dst.data(), pic.data(), pic.size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        if (i >= 0)
            best = std::min(best, thread_seconds() - t0);
    }
    return best;
}

void run_render(benchmark::State& state, const EditorSettings& s, const ShapeList& shapes,
                const EditorPictures& pics)
{
    double total = 0;
    for (auto _ : state) {
        const double t0 = thread_seconds();
        RenderResult r = uppic(picture(), 24, s, shapes, pics, EditorTab::DateStamp);
        benchmark::DoNotOptimize(r.picture.data());
        benchmark::ClobberMemory();
        total += thread_seconds() - t0;
    }
    if (state.iterations() > 0)
        state.counters["x_memcpy"] = total / double(state.iterations()) / time_memcpy(picture());
}

EditorSettings stamp_settings()
{
    EditorSettings s;
    s.date.enabled = true;
    s.date.text = QStringLiteral("2006-05-13 10:20:30");
    return s;
}

void BM_memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> dst(picture().size_bytes());
    double total = 0;
    for (auto _ : state) {
        const double t0 = thread_seconds();
        std::memcpy(dst.data(), picture().data(), picture().size_bytes());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        total += thread_seconds() - t0;
    }
    state.counters["x_memcpy"] = total / double(state.iterations()) / time_memcpy(picture());
}

void BM_stamp_only(benchmark::State& state) { run_render(state, stamp_settings(), ShapeList(), EditorPictures()); }

void BM_semi_transparent_stamp(benchmark::State& state)
{
    EditorSettings s = stamp_settings();
    s.date.semi_transparent = true;
    run_render(state, s, ShapeList(), EditorPictures());
}

void BM_text_watermark(benchmark::State& state)
{
    EditorSettings s;
    s.text.enabled = true;
    run_render(state, s, ShapeList(), EditorPictures());
}

void BM_everything(benchmark::State& state)
{
    EditorSettings s = stamp_settings();
    s.text.enabled = s.logo.enabled = true;
    ColourSettings& c = s.colour;
    c.brightness_on = c.contrast_on = c.saturation_on = c.balance_on = c.gamma = c.negative = c.grey = true;
    c.sharpen = c.soft_focus_on = c.blur_on = true;
    s.drawing.enabled = s.crop.enabled = s.border.line_on = s.border.frame_on = true;

    ShapeList shapes;
    DrawOptions opt;
    opt.width = 6;
    for (int i = 0; i < 5; ++i) {
        shapes.press(ShapeTool::Arrow, {200 + 300 * i, 400}, opt);
        shapes.move_step(ShapeTool::Arrow, {500 + 300 * i, 900});
        shapes.press(ShapeTool::Ellipse, {300 * i, 1500}, opt);
        shapes.move_step(ShapeTool::Ellipse, {300 * i + 250, 1900});
    }
    EditorPictures pics = sample_pictures();
    const Bitmap frame = bundled_frames().front().draw();
    pics.frame = {to_24(frame), alpha_as_grey(frame)};
    run_render(state, s, shapes, pics);
}

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stamp_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_semi_transparent_stamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_text_watermark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_everything)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The stamps draw text, which needs a Gui application; nothing is shown.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    QGuiApplication app(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
