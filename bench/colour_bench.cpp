// Converting a 12 MP photo with a Display P3 profile to sRGB, as the preview
// does on a click (and the converter with --to-srgb): 24 and 32 bits.
//
// "x_memcpy" is the CPU time of the whole process per conversion (every band
// thread counted) divided by one memcpy of the same buffer; the wall time
// shows what sharing the picture out over the cores gives.

#include "bench/bench_support.h"
#include "imaging/codecs/to_srgb.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QByteArray>

#include <ctime>

namespace {

using namespace lumtrex;

QByteArray display_p3()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE prim{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    const cmsFloat64Number srgb_curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb_curve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &prim, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number n = 0;
    QByteArray out;
    if (cmsSaveProfileToMem(h, nullptr, &n)) {
        out.resize(qsizetype(n));
        cmsSaveProfileToMem(h, out.data(), &n);
    }
    cmsCloseProfile(h);
    return out;
}

double process_seconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void convert(benchmark::State& state, PixelFormat format)
{
    const Bitmap photo = format == PixelFormat::Bit24 ? bench::photo_like(4000, 3000)
                                                      : to_32(bench::photo_like(4000, 3000));
    const QByteArray p3 = display_p3();
    Bitmap work = photo;
    if (!to_srgb(work, p3)) {
        state.SkipWithError("no colour engine (built without lcms2)");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work = photo;
        state.ResumeTiming();
        const double t0 = process_seconds();
        to_srgb(work, p3);
        benchmark::ClobberMemory();
        cpu += process_seconds() - t0;
    }
    if (state.iterations() > 0) {
        state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
        state.counters["x_memcpy"] = cpu / double(state.iterations()) / bench::time_memcpy(photo);
    }
}

void BM_ToSrgb24(benchmark::State& state) { convert(state, PixelFormat::Bit24); }
void BM_ToSrgb32(benchmark::State& state) { convert(state, PixelFormat::Bit32); }
BENCHMARK(BM_ToSrgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToSrgb32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
