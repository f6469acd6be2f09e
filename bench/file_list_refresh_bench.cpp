// The file list on a big folder: how long the interface thread is busy in one
// go while the folder is read the first time, and again after a refresh (a
// fresh root, as the refresh button gives), with the list sorted by name.
//
//   bench_file_list_refresh FOLDER
#include "app/browser/file_list_model.h"
#include "platform/time_zone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

using namespace lumtrex;

int main(int argc, char** argv)
{
    keep_local_time_zone();  // as the program does
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_file_list_refresh FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    FileListModel model;
    QTreeView view;
    view.setUniformRowHeights(true);  // as the main window's list
    view.setModel(&model);
    view.setSortingEnabled(true);
    view.sortByColumn(FileListModel::NameColumn, Qt::AscendingOrder);
    view.resize(800, 600);
    view.show();

    // The longest gap between two turns of the event loop, from a 1 ms timer.
    QElapsedTimer beat;
    double longest = 0;
    QTimer heart;
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.nsecsElapsed() / 1e6);
        beat.restart();
    });
    auto visit = [&](const char* what, bool refresh) {
        bool loaded = false;
        const auto c = QObject::connect(&model, &FileListModel::directoryLoaded, [&] { loaded = true; });
        QElapsedTimer t;
        t.start();
        longest = 0;
        beat.start();
        heart.start();
        if (refresh)
            view.setRootIndex(model.setRootPath(QString()));
        view.setRootIndex(model.setRootPath(folder));
        while (!loaded || t.elapsed() < 1500)
            app.processEvents(QEventLoop::WaitForMoreEvents, 5);
        heart.stop();
        QObject::disconnect(c);
        std::printf("%-8s rows %d  longest stretch %.1f ms\n", what, model.rowCount(), longest);
    };
    visit("first", false);
    visit("refresh", true);
    visit("refresh", true);
    return 0;
}
