// Speed of the editor's render (uppic) on a 4000 x 3000 picture.
//
// Every benchmark reports "x_memcpy": its time per render divided by the best
// time of one memcpy of the same 24-bit picture, measured in the same run right
// after it, both in CPU time of the running thread (see bench_support.h).
//
// - stamp_only: the date stamp alone, the interactive case (every change of a
//   setting renders again); it must stay within 25 memcpys;
// - semi_transparent_stamp: the stamp blended at 50 percent through a layer;
// - text_watermark: the watermark at its defaults (shadow on);
// - everything: every step at its defaults, the drawing, the picture watermark
//   and a pattern frame included.

#include "assets/frame_art.h"
#include "bench/bench_support.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_frame.h"
#include "editor/picture_watermark.h"
#include "editor/render.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lumtrex;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const Bitmap& picture()
{
    static const Bitmap p = bench::photo_like(kWidth, kHeight);
    return p;
}

void run_render(benchmark::State& state, const EditorSettings& s, const ShapeList& shapes,
                const EditorPictures& pics)
{
    bench::run_timed(state, picture(), [&] {
        RenderResult r = uppic(picture(), 24, s, shapes, pics, EditorTab::DateStamp);
        benchmark::DoNotOptimize(r.picture.data());
    });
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
    bench::run_timed(state, picture(), [&] {
        std::memcpy(dst.data(), picture().data(), picture().size_bytes());
        benchmark::DoNotOptimize(dst.data());
    });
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
