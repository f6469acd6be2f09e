// Development aid: screenshots of the batch renamer with names it refuses in
// its preview, and of the converter's two pages in the middle of a run over
// every picture of a folder (which gains the converted files: use a scratch copy).
//
//   xvfb-run -a -s "-screen 0 1280x900x24" build/tests/tools/window/tool_window_shots FOLDER OUTDIR
//
// Under an X server the whole screen is taken with ImageMagick's `import`;
// elsewhere the window draws itself into the file.
#include "imaging/prompt.h"
#include "tools/convert/window/convert_window.h"
#include "tools/convert/window/format_page.h"
#include "tools/convert/window/size_page.h"
#include "tools/rename/window/rename_window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace lumtrex;

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("LUMTREX_CONFIG_DIR", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tool_window_shots FOLDER OUTDIR\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") &&
                     !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
    auto shot = [&](QWidget& w, const QString& name) {
        QTest::qWait(300);
        const QString file = out + QLatin1Char('/') + name;
        if (x11)
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        else
            w.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    };
    RecordingPrompt prompt;

    {
        RenameWindow rename(prompt, data.path());
        rename.open_for(folder, names.mid(0, 6), nullptr);
        rename.move(20, 20);
        rename.show();
        if (!QTest::qWaitForWindowExposed(&rename))
            return 1;
        rename.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("../up#"));
        shot(rename, QStringLiteral("rename_unsafe.png"));
        rename.close();
    }

    for (int page = 0; page < 2; ++page) {
        ConvertHost host;
        host.selected_paths = [&] {
            QStringList paths;
            for (const QString& n : names)
                paths << folder + QLatin1Char('/') + n;
            return paths;
        };
        ConvertWindow w(host, prompt);
        w.move(20, 20);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return 1;
        if (!w.FormActivate())
            return 1;
        w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
        shot(w, page == 0 ? QStringLiteral("convert_format_before.png") : QStringLiteral("convert_size_before.png"));
        // Taken from inside the run: its loop lets timers run between files.
        QTimer::singleShot(1500, &w, [&] {
            shot(w, page == 0 ? QStringLiteral("convert_format_running.png") : QStringLiteral("convert_size_running.png"));
            (page == 0 ? w.format_page()->cancel_button() : w.size_page()->cancel_button())->click();
        });
        (page == 0 ? w.format_page()->start_button() : w.size_page()->start_button())->click();
    }
    return 0;
}
