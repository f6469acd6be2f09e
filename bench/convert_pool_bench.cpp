// Throughput of the converter's resize run on the worker pool: 24 photos of
// 12 megapixels (4000 x 3000 JPEGs) resized to 800 x 600 with Lanczos-3 and
// written as new JPEG files, exactly as the resolution page runs them (one
// OrderedRun, files handed back in list order), on one worker and on two.
//
//   bench_convert_pool [ROUNDS]     (default 3 rounds of each, alternating)
//
// Prints the wall time of each run, the medians and the speed-up of two
// workers over one. Wall time, not CPU time: the point is the files finished
// per second. On a machine shared with other work the speed-up is only as good
// as the second core is free, so the process's CPU time per photo is printed
// too: equal for one and two workers means the pool adds no work of its own,
// and the cores used (CPU time / wall time) show how much of two cores the run
// was given.

#include "bench/bench_support.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"
#include "tools/batch/ordered_run.h"
#include "tools/convert/size_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace lumtrex;

constexpr int kPhotos = 24;

struct Timing {
    double wall = 0;
    double cpu = 0;  // the whole process, every thread
};

double process_cpu_seconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

Timing run_once(const QStringList& paths, int jobs)
{
    SizeOptions opt;
    opt.width = 800;
    opt.height = 600;
    opt.filter = ResampleFilter::Sharp;
    const QString stamp = QStringLiteral("20240101000000");
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = process_cpu_seconds();
    OrderedRun run(int(paths.size()), jobs, [&](int i, Prompt& p) {
        return resize_file(paths[i], opt, stamp, p) == SizeResult::Written;
    });
    RecordingPrompt ui;
    int failed = 0;
    for (;;) {
        bool ok = false;
        const OrderedRun::Step s = run.poll(ui, nullptr, &ok);
        if (s == OrderedRun::Step::Finished)
            break;
        if (s == OrderedRun::Step::Busy) {
            run.wait(15);
            continue;
        }
        failed += ok ? 0 : 1;
    }
    Timing t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu = process_cpu_seconds() - c0;
    if (failed) {
        std::fprintf(stderr, "%d files failed\n", failed);
        std::exit(1);
    }
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    QStringList paths;
    std::fprintf(stderr, "making %d photos of 4000 x 3000...\n", kPhotos);
    for (int i = 0; i < kPhotos; ++i) {
        QByteArray jpeg;
        if (!encode_jpeg(bench::photo_like(4000, 3000, i), 90, jpeg))
            return 1;
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
            return 1;
        paths << path;
    }
    std::vector<double> one, two, cpu_one, cpu_two;
    for (int r = 0; r < rounds; ++r) {
        const Timing a = run_once(paths, 1);
        const Timing b = run_once(paths, 2);
        one.push_back(a.wall);
        two.push_back(b.wall);
        cpu_one.push_back(a.cpu);
        cpu_two.push_back(b.cpu);
        std::printf("round %d: 1 worker %.2f s (%.2f cores), 2 workers %.2f s (%.2f cores)\n", r + 1, a.wall,
                    a.cpu / a.wall, b.wall, b.cpu / b.wall);
    }
    const double m1 = median(one), m2 = median(two);
    std::printf("median: 1 worker %.2f s (%.2f photos/s), 2 workers %.2f s (%.2f photos/s), speed-up %.2f\n", m1,
                kPhotos / m1, m2, kPhotos / m2, m1 / m2);
    std::printf("CPU time per photo: 1 worker %.0f ms, 2 workers %.0f ms\n", 1000 * median(cpu_one) / kPhotos,
                1000 * median(cpu_two) / kPhotos);
    return 0;
}
