// Speed of one thumbnail of a 12 MP photo (4000 x 3000 JPEG, quality 80):
// - BM_libjpeg_eighth_fast: libjpeg-turbo's own decode at one eighth with the
//   fastest DCT and no fancy upsampling, straight through its API (the reference);
// - BM_thumbnail: what the thumbnail builder does for a file without a cache
//   entry: decode at one eighth, reduce to the cache's 128 pixels, fit and draw
//   the 64 x 64 tile. Reports x_libjpeg, its time over the reference's, the two
//   run alternately;
// - BM_cache_hit: the same thumbnail from the shared cache (look the entry up,
//   check it, decode its PNG, draw the tile), in milliseconds.
// Both file-based benchmarks read the file from the page cache, as the builder
// does; the reference reads it the same way. The builder's 18 ms pause between
// thumbnails is not part of any of them.

#include "app/thumbnails/thumb_source.h"
#include "bench/bench_support.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "platform/thumbnail_cache.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace lumtrex;

struct Inputs {
    QTemporaryDir dir;
    QString photo;
    std::unique_ptr<ThumbnailCache> cache;
};

const Inputs& inputs()
{
    static Inputs in = [] {
        Inputs r;
        r.photo = r.dir.filePath(QStringLiteral("photo.jpg"));
        QByteArray jpeg;
        QFile f(r.photo);
        if (!encode_jpeg(bench::photo_like(4000, 3000), 80, jpeg) || !f.open(QIODevice::WriteOnly) ||
            f.write(jpeg) != jpeg.size())
            std::fprintf(stderr, "could not prepare the benchmark file\n");
        f.close();
        r.cache = std::make_unique<ThumbnailCache>(r.dir.filePath(QStringLiteral("cache/thumbnails/normal")));
        make_thumbnail(r.photo, r.cache.get());  // writes the entry the cache-hit benchmark reads
        return r;
    }();
    return in;
}

// libjpeg-turbo alone: file bytes to BGR rows at one eighth, fastest settings.
std::size_t libjpeg_eighth_fast(const QString& path)
{
    QByteArray bytes;
    if (!read_file_bytes(path, bytes))
        return 0;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    std::vector<unsigned char> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
    return pixels.size();
}

// Times `work` once per iteration, each run right after one run of the
// reference, so that both see the same load; reports the time per run ("ms"),
// the reference's ("libjpeg_ms") and their ratio ("x_libjpeg").
template <typename Work>
void run_against_libjpeg(benchmark::State& state, Work&& work)
{
    const Inputs& in = inputs();
    double total = 0, reference = 0;
    for (auto _ : state) {
        double t0 = bench::thread_seconds();
        libjpeg_eighth_fast(in.photo);
        reference += bench::thread_seconds() - t0;
        t0 = bench::thread_seconds();
        work(in);
        benchmark::ClobberMemory();
        total += bench::thread_seconds() - t0;
    }
    if (state.iterations() > 0 && reference > 0) {
        state.counters["ms"] = total / double(state.iterations()) * 1e3;
        state.counters["libjpeg_ms"] = reference / double(state.iterations()) * 1e3;
        state.counters["x_libjpeg"] = total / reference;
    }
}

void BM_libjpeg_eighth_fast(benchmark::State& state)
{
    run_against_libjpeg(state, [](const Inputs& in) { benchmark::DoNotOptimize(libjpeg_eighth_fast(in.photo)); });
}

void BM_thumbnail(benchmark::State& state)
{
    run_against_libjpeg(state, [](const Inputs& in) {
        Thumbnail t = make_thumbnail(in.photo, nullptr);
        benchmark::DoNotOptimize(t.tile.data());
    });
}

void BM_cache_hit(benchmark::State& state)
{
    run_against_libjpeg(state, [&](const Inputs& in) {
        Thumbnail t = make_thumbnail(in.photo, in.cache.get());
        if (!t.from_cache)
            state.SkipWithError("no cache hit");
        benchmark::DoNotOptimize(t.tile.data());
    });
}

BENCHMARK(BM_libjpeg_eighth_fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_thumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cache_hit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
