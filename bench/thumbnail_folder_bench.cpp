// The thumbnail view of a big folder on the real main window (offscreen): the
// first visit (every tile decoded and its entry written to the shared cache),
// then a second one (refresh: every tile from the cache). Meanwhile the view is
// scrolled every 100 ms and a thumbnail clicked every 500 ms (which selects the
// file in the list and loads its preview), and a 1 ms timer records the longest
// time the interface thread's event loop could not run: as wall time (what the
// user sees, including any wait for a core on a loaded machine) and as the
// thread's own CPU time over that gap (the work our code did in one go).
//
// Printed per visit: the wall time to the last tile, the builder thread's CPU
// time, the floor the builder's 18 ms pause before each thumbnail sets
// (files x 18 ms), the interface thread's CPU time, the longest
// interface-thread stall (overall, and once 50 tiles are in: the switch or
// refresh that starts a visit re-reads the file list), and the cache hits; at
// the end the program's peak memory (resident set).
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_thumbnail_folder [FILES] [WIDTH HEIGHT]
//
// FILES defaults to 1000, the photos to 1600 x 1200 (JPEG, quality 85; sixteen
// different pictures, each written under many names: a decode costs the same).
// LUMTREX_BENCH_PHOTOS=<folder> keeps the photos there and uses them again on
// the next run when that folder already holds exactly FILES of them (the
// shared cache is always new, so the first visit still decodes every file).
#include "app/thumbnails/thumbnail_view.h"
#include "app/window/main_window.h"
#include "bench/bench_support.h"
#include "bench/main_window_bench.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"
#include "platform/time_zone.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

using namespace lumtrex;

namespace {

// CPU time (user + system) of every thread of this process, by thread id.
std::map<long, double> thread_cpu()
{
    std::map<long, double> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            out[tid.toLong()] = (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return out;
}

struct Visit {
    double wall_s = 0;
    double builder_cpu_s = 0;
    double ui_cpu_s = 0;          // the interface thread's CPU time over the visit
    double longest_stall_ms = 0;  // wall time between two runs of the event loop
    double longest_busy_ms = 0;   // the interface thread's CPU time between two runs
    double busy_after_s = 0;      // when that was, from the start of the visit
    int busy_tiles = 0;           // and how many tiles were done then
    double longest_busy_built_ms = 0;  // the same once 50 tiles are in (after the switch or refresh itself)
    int cache_hits = 0;
    int tiles = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("LUMTREX_CONFIG_DIR", tmp.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", tmp.filePath(QStringLiteral("cache")).toLocal8Bit());
    keep_local_time_zone();  // as the program does
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1600;
    const int height = argc > 3 ? std::atoi(argv[3]) : 1200;

    const QString kept = qEnvironmentVariable("LUMTREX_BENCH_PHOTOS");
    const QString folder = kept.isEmpty() ? tmp.filePath(QStringLiteral("pics")) : QDir(kept).absolutePath();
    QDir().mkpath(folder);
    const QStringList present = QDir(folder).entryList({QStringLiteral("photo*.jpg")}, QDir::Files);
    const QString sized = QStringLiteral("%1x%2").arg(width).arg(height);
    QFile size_note(folder + QStringLiteral("/size.txt"));
    const bool reuse = !kept.isEmpty() && present.size() == files && size_note.open(QIODevice::ReadOnly) &&
                       size_note.readAll().trimmed() == sized.toLatin1();
    size_note.close();
    if (!reuse) {
        for (const QString& name : present)
            QFile::remove(folder + QLatin1Char('/') + name);
        std::vector<QByteArray> photos(16);
        for (std::size_t v = 0; v < photos.size(); ++v)
            encode_jpeg(bench::photo_like(width, height, int(v)), 85, photos[v]);
        for (int i = 0; i < files; ++i) {
            QFile f(folder + QStringLiteral("/photo%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            const QByteArray& bytes = photos[std::size_t(i) % photos.size()];
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
        }
        if (size_note.open(QIODevice::WriteOnly))
            size_note.write(sized.toLatin1());
        size_note.close();
    }

    const QString ini = tmp.filePath(QStringLiteral("Lumtrex.ini"));
    RecordingPrompt prompt;
    const auto window = bench::open_main_window(folder, ini, prompt, QSize(1000, 710), 30000);
    if (!window)
        return 1;
    MainWindow& w = *window;
    ThumbnailView& thumbs = *w.thumbnails();
    QListWidget& view = *w.thumb_view();
    std::printf("folder: %d JPEGs of %d x %d; pause floor %.1f s per visit\n", files, width, height,
                files * 0.018);

    auto run_visit = [&](QPushButton* button) {
        Visit v;
        const std::map<long, double> before = thread_cpu();
        std::map<long, double> seen;
        QElapsedTimer clock, beat;
        // The longest gap between two runs of the event loop.
        QTimer heartbeat;
        heartbeat.setInterval(1);
        double beat_cpu = bench::thread_seconds();
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            v.longest_stall_ms = std::max(v.longest_stall_ms, double(beat.nsecsElapsed()) / 1e6);
            beat.restart();
            const double now = bench::thread_seconds();
            if ((now - beat_cpu) * 1e3 > v.longest_busy_ms) {
                v.longest_busy_ms = (now - beat_cpu) * 1e3;
                v.busy_after_s = double(clock.nsecsElapsed()) / 1e9;
                v.busy_tiles = thumbs.image_count() - 1;
            }
            if (thumbs.image_count() > 50)
                v.longest_busy_built_ms = std::max(v.longest_busy_built_ms, (now - beat_cpu) * 1e3);
            beat_cpu = now;
        });
        int ticks = 0;
        QTimer user;
        user.setInterval(100);
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (const auto& [tid, cpu] : thread_cpu())
                if (!before.count(tid))
                    seen[tid] = cpu;
            QScrollBar* bar = view.verticalScrollBar();
            bar->setValue(bar->value() + bar->pageStep() / 2 > bar->maximum() ? 0 : bar->value() + bar->pageStep() / 2);
            if (++ticks % 5 == 0 && view.count() > 0) {
                const QListWidgetItem* item = view.itemAt(view.viewport()->rect().center());
                if (item)
                    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(item).center());
            }
        });
        const double ui_before = bench::thread_seconds();
        clock.start();
        beat.start();
        heartbeat.start();
        user.start();
        QTest::mouseClick(button, Qt::LeftButton);
        QEventLoop loop;
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (!thumbs.building())
                loop.quit();
        });
        done.start(10);
        loop.exec();
        v.wall_s = double(clock.nsecsElapsed()) / 1e9;
        v.ui_cpu_s = bench::thread_seconds() - ui_before;
        heartbeat.stop();
        user.stop();
        for (const auto& [tid, cpu] : thread_cpu())
            if (!before.count(tid))
                seen[tid] = cpu;
        for (const auto& [tid, cpu] : seen)
            v.builder_cpu_s += cpu;
        v.cache_hits = thumbs.cache_hits();
        v.tiles = thumbs.image_count() - 1;
        return v;
    };
    auto print_visit = [&](const char* name, const Visit& v) {
        const double floor_s = files * 0.018;
        std::printf("%-13s wall %7.2f s  builder CPU %6.2f s  floor + 1.2 x CPU %7.2f s  above floor %6.2f s  "
                    "interface CPU %6.2f s  longest stall %5.1f ms (busy %5.1f ms at %.2f s, %d tiles done; "
                    "after 50 tiles %5.1f ms)  tiles %d  from cache %d\n",
                    name, v.wall_s, v.builder_cpu_s, floor_s + 1.2 * v.builder_cpu_s, v.wall_s - floor_s, v.ui_cpu_s,
                    v.longest_stall_ms, v.longest_busy_ms, v.busy_after_s, v.busy_tiles, v.longest_busy_built_ms,
                    v.tiles, v.cache_hits);
        std::fflush(stdout);
    };

    const Visit first = run_visit(w.findChild<QPushButton*>(QStringLiteral("BitBtn3")));
    print_visit("first visit", first);
    const Visit second = run_visit(w.findChild<QPushButton*>(QStringLiteral("BitBtn2")));
    print_visit("second visit", second);
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory (resident) %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
    return first.tiles == files && second.cache_hits == files ? 0 : 1;
}
