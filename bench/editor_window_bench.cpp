// The editor window's interface thread while a slider moves over a 12 MP
// photo with a text watermark: the longest time the event loop could not run
// during 2 seconds of slider steps (one step every 20 ms), against the time one
// render of that picture takes (what the thread would stall for if it
// rendered itself). Wall-clock times: a stall is what the user sees.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_editor_window
#include "bench/bench_support.h"
#include "editor/editor_pictures.h"
#include "editor/window/editor_window.h"
#include "editor/window/render_worker.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace lumtrex;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    int steps = 0, shown = 0;
    QObject::connect(w.worker(), &RenderWorker::rendered, [&] { ++shown; });
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        slider->setValue(slider->value() >= 100 ? -100 : slider->value() + 1);
        ++steps;
    });
    double longest = 0;
    qint64 last = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last)
            longest = std::max(longest, (now - last) / 1e6);
        last = now;
    });
    clock.restart();
    step.start(20);
    beat.start(1);
    QTimer::singleShot(2000, &app, &QCoreApplication::quit);
    app.exec();
    step.stop();
    beat.stop();
    w.worker()->wait_idle();

    std::printf("picture                      4000 x 3000, text watermark and brightness\n");
    std::printf("one render (interface thread would stall)  %8.1f ms\n", render_ms);
    std::printf("slider steps in 2 s                        %8d\n", steps);
    std::printf("renders shown                              %8d\n", shown);
    std::printf("longest interface-thread stall             %8.1f ms  (goal: under 50 ms)\n", longest);
    return one.display.isNull() ? 1 : 0;
}
