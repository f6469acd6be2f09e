// Clicking a 12 MP JPEG in the main window's file list until its preview is
// painted, on the real window (offscreen): the click, the selection handling,
// the load and one synchronous paint of the preview pane. The pictures alternate
// between two photos so that every click loads one. Also timed, on the same
// pane: the load and paint alone, once the way the preview now loads (a decode
// at the smallest DCT scale that covers the pane) and once with the whole
// decode it used before; the difference of the two is what the click saves.
// Wall-clock times (what the user waits for); medians and best of the runs.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_preview_click [RUNS]
#include "app/browser/file_list_model.h"
#include "app/preview/paint_box.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "app/window/main_window.h"
#include "bench/bench_support.h"
#include "bench/main_window_bench.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumtrex;

namespace {

double ms_of(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void print_row(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.1f ms   best %7.1f ms\n", what, ms[ms.size() / 2], ms.front());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("LUMTREX_CONFIG_DIR", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const QString folder = tmp.filePath(QStringLiteral("pics"));
    QDir().mkpath(folder);
    const QStringList names = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    for (int i = 0; i < names.size(); ++i) {
        QByteArray bytes;
        encode_jpeg(bench::photo_like(4000, 3000, i), 90, bytes);
        QFile f(folder + QLatin1Char('/') + names[i]);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    const QString ini = tmp.filePath(QStringLiteral("Lumtrex.ini"));
    RecordingPrompt prompt;
    // A window of this size gives a preview pane of about 270 x 380.
    const auto window = bench::open_main_window(folder, ini, prompt, QSize(800, 710), 10000);
    if (!window)
        return 1;
    MainWindow& w = *window;

    auto* pane = w.findChild<PreviewPane*>(QStringLiteral("Panel1"));
    PaintBox* box = pane->paint_box();
    QTreeView* list = w.file_list();
    auto row_of = [&](const QString& name) {
        for (int r = 0; r < w.row_count(); ++r)
            if (w.list_model()->fileName(w.row_index(r)) == name)
                return w.row_index(r);
        return QModelIndex();
    };
    std::printf("photo: 4000 x 3000 JPEG; preview pane %d x %d; runs: %d\n", box->width(), box->height(), runs);

    std::vector<double> click, reduced, whole;
    for (int i = 0; i < runs; ++i) {
        const QString name = names[i % 2];
        const QModelIndex index = row_of(name);
        click.push_back(ms_of([&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            box->repaint();
        }));
        if (w.state().view_pending.isEmpty() || !prompt.shown.isEmpty()) {
            std::fprintf(stderr, "the click did not show a reduced preview\n");
            return 1;
        }
        const QString path = folder + QLatin1Char('/') + name;
        AppState& st = w.state();
        reduced.push_back(ms_of([&] {
            load_view(st, path, box->width(), box->height());
            box->repaint();
        }));
        whole.push_back(ms_of([&] {
            ImageResult r = load_preview(path);
            set_view(st, std::move(r.bitmap));
            box->repaint();
        }));
    }
    print_row("click to painted preview", click);
    print_row("load + paint, reduced decode (now)", reduced);
    print_row("load + paint, whole decode (before)", whole);
    std::sort(click.begin(), click.end());
    std::sort(reduced.begin(), reduced.end());
    std::sort(whole.begin(), whole.end());
    const std::size_t m = click.size() / 2;
    std::printf("%-44s median %7.1f ms\n", "click to painted preview, whole decode",
                click[m] - reduced[m] + whole[m]);
    return 0;
}
