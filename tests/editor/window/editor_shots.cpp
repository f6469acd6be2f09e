// Development aid: opens the editor on a picture and takes one screenshot per
// settings page, with that page's effect switched on, into a folder, and one
// of the colour page while a slider is held.
//
//   xvfb-run -a -s "-screen 0 1280x900x24" build/tests/editor/window/editor_shots PHOTO OUTDIR
//
// Under an X server the whole screen is taken with ImageMagick's `import`;
// elsewhere the window draws itself into the file.
#include "editor/window/editor_window.h"
#include "editor/window/render_worker.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace lumtrex;

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("LUMTREX_CONFIG_DIR", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_shots PICTURE OUTDIR\n");
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    RecordingPrompt prompt;
    EditorHost host;
    host.prompt = &prompt;
    host.program_folder = config.path();
    Tbatpic w(host);
    w.resize(1270, 860);
    w.move(0, 0);
    w.show();
    if (!w.FormActivate({{picture, QStringLiteral("1KB")}}))
        return 1;
    auto check = [&](const char* name) { w.findChild<QCheckBox*>(QLatin1String(name))->setChecked(true); };
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") &&
                     !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const char* names[7] = {"date", "text", "logo", "colour", "drawing", "crop", "border"};
    for (int page = 0; page < 7; ++page) {
        switch (page) {
        case 0: check("CheckBox1"); break;
        case 1:
            check("CheckBox12");
            w.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->setPlainText(QStringLiteral("Lumtrex 水印文字"));
            break;
        case 2: check("CheckBox19"); break;
        case 3:
            check("color_check");
            w.findChild<QSlider*>(QStringLiteral("TrackBar4"))->setValue(80);
            break;
        case 4: check("CheckBox17"); break;
        case 5: check("CheckBox28"); break;
        case 6: check("CheckBox27"); break;
        }
        pages->setCurrentIndex(page);
        w.worker()->wait_idle();
        QTest::qWait(400);
        const QString file = out + QStringLiteral("/editor_%1_%2.png").arg(page).arg(QLatin1String(names[page]));
        if (x11)
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        else
            w.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    }
    // The colour page while its brightness slider is held: the quick render
    // at the canvas's size shown in the place of the whole picture.
    pages->setCurrentIndex(3);
    check("light_check");
    w.worker()->wait_idle();
    auto* slider = w.findChild<QSlider*>(QStringLiteral("TrackBar2"));
    slider->setSliderDown(true);
    slider->setValue(60);
    w.worker()->wait_idle();
    QTest::qWait(400);
    const QString file = out + QStringLiteral("/editor_7_slider_held.png");
    if (x11)
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    else
        w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
    slider->setSliderDown(false);
    return 0;
}
