// The editor window's interface thread while a slider is dragged over a 12 MP
// photo with a text watermark: for 2 seconds the slider is held and takes one
// step every 20 ms, then it is released. Reported per run: the renders shown
// while the slider was held (quick ones at the canvas's size) and per second,
// the time from the release until the exact render of the whole picture is
// shown, and the longest time the event loop could not run from the press
// until then, with the interface thread's CPU time within that longest gap
// (a gap with little CPU time was the machine's load, not this thread's work).
// One render of the whole picture on the calling thread is timed as well:
// what the thread would stall for if it rendered itself.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_editor_window [--runs N]
#include "bench/bench_support.h"
#include "editor/editor_pictures.h"
#include "editor/preview_render.h"
#include "editor/window/editor_window.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace lumtrex;

namespace {

// Times this thread was switched out: waiting (voluntary) and preempted (involuntary).
std::pair<long, long> switches()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_nvcsw, u.ru_nivcsw};
}

double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct DragRun {
    int steps = 0;
    int quick_shown = 0;       // quick renders shown while the slider was held
    double exact_after_ms = -1;  // release until the exact render was shown
    double longest_ms = 0;     // longest gap of the event loop
    double longest_cpu_ms = 0; // this thread's CPU time within that gap
    long waits = 0, preempted = 0;  // its switches within that gap
};

DragRun drag(QApplication& app, Tbatpic& w, QSlider* slider, int direction)
{
    DragRun r;
    QElapsedTimer clock;
    bool held = true;
    qint64 released_at = 0;
    QEventLoop loop;
    auto conn = QObject::connect(w.worker(), &RenderWorker::rendered, [&](const std::shared_ptr<RenderOutput>& out) {
        if (held && out->preview)
            ++r.quick_shown;
        if (!held && !out->preview) {
            r.exact_after_ms = (clock.nsecsElapsed() - released_at) / 1e6;
            // The exact render is shown once this hand-over returns; keep
            // beating a little longer to see the paint that follows.
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
        }
    });
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        int v = slider->value() + direction;
        if (v > slider->maximum() || v < slider->minimum())
            v = direction > 0 ? slider->minimum() : slider->maximum();
        slider->setValue(v);
        ++r.steps;
    });
    qint64 last = 0;
    double last_cpu = 0;
    std::pair<long, long> last_sw{0, 0};
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = thread_cpu_ms();
        const auto sw = switches();
        if (last && (now - last) / 1e6 > r.longest_ms) {
            r.longest_ms = (now - last) / 1e6;
            r.longest_cpu_ms = cpu - last_cpu;
            r.waits = sw.first - last_sw.first;
            r.preempted = sw.second - last_sw.second;
        }
        last = now;
        last_cpu = cpu;
        last_sw = sw;
    });
    clock.start();
    beat.start(1);
    slider->setSliderDown(true);
    step.start(20);
    QTimer::singleShot(2000, &app, [&] {
        step.stop();
        held = false;
        released_at = clock.nsecsElapsed();
        slider->setSliderDown(false);
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a run that never shows the exact render
    loop.exec();
    beat.stop();
    QObject::disconnect(conn);
    w.worker()->wait_idle();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    QTemporaryDir tmp;
    qputenv("LUMTREX_CONFIG_DIR", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);

    const QString photo = tmp.filePath(QStringLiteral("photo.jpg"));
    {
        QByteArray bytes;
        encode_jpeg(bench::photo_like(4000, 3000), 90, bytes);
        QFile f(photo);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    RecordingPrompt prompt;
    EditorHost host;
    host.prompt = &prompt;
    host.program_folder = tmp.path();
    Tbatpic w(host);
    w.show();
    if (!w.FormActivate({{photo, QStringLiteral("1KB")}}))
        return 1;
    w.findChild<QCheckBox*>(QStringLiteral("CheckBox12"))->setChecked(true);
    w.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->setPlainText(QStringLiteral("Lumtrex 批量水印 2026"));
    w.findChild<QCheckBox*>(QStringLiteral("light_check"))->setChecked(true);
    w.worker()->wait_idle();

    // One render on this thread: the stall a render on the interface thread would cost.
    QElapsedTimer clock;
    RenderJob job;
    job.source = std::make_shared<const Bitmap>(w.source_picture());
    job.settings = w.settings();
    job.pictures = std::make_shared<const EditorPictures>(sample_pictures());
    clock.start();
    const RenderOutput one = RenderWorker::render(job);
    const double render_ms = clock.nsecsElapsed() / 1e6;

    QSlider* slider = w.findChild<QSlider*>(QStringLiteral("TrackBar2"));
    std::printf("picture 4000 x 3000, text watermark and brightness; canvas %d x %d\n",
                w.canvas()->canvas_size().width(), w.canvas()->canvas_size().height());
    std::printf("one exact render on the calling thread: %.1f ms\n", render_ms);
    std::printf("run  steps  shown  shown/s  exact after release  longest stall (its CPU; waits, preempted)\n");
    int met = 0;
    double worst = 0, worst_cpu = 0, slowest_exact = 0;
    int fewest = 1 << 30;
    for (int i = 0; i < runs; ++i) {
        const DragRun r = drag(app, w, slider, i % 2 ? -1 : 1);
        const double per_s = r.quick_shown / 2.0;
        std::printf("%3d  %5d  %5d  %7.1f  %15.0f ms  %8.1f ms (%.1f ms; %ld, %ld)\n", i + 1, r.steps, r.quick_shown,
                    per_s, r.exact_after_ms, r.longest_ms, r.longest_cpu_ms, r.waits, r.preempted);
        const bool ok = per_s >= 8 && r.longest_ms <= 50 && r.exact_after_ms >= 0 && r.exact_after_ms <= 1000;
        met += ok ? 1 : 0;
        worst = std::max(worst, r.longest_ms);
        worst_cpu = std::max(worst_cpu, r.longest_cpu_ms);
        slowest_exact = std::max(slowest_exact, r.exact_after_ms < 0 ? 1e9 : r.exact_after_ms);
        fewest = std::min(fewest, r.quick_shown);
    }
    std::printf("runs meeting every goal (>= 8 shown/s, no stall over 50 ms, exact within 1 s): %d of %d\n", met,
                runs);
    std::printf("fewest shown %d (%.1f/s); longest stall %.1f ms (most CPU in a gap %.1f ms); slowest exact %.0f ms\n",
                fewest, fewest / 2.0, worst, worst_cpu, slowest_exact);
    return one.display.isNull() ? 1 : 0;
}
