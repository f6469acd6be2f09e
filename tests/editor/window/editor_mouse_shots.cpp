// Development aid: opens the editor on a picture, draws an arrow, an ellipse
// and a rounded rectangle on the preview with mouse drags, then drags the crop
// rectangle and one crop line, taking a screenshot after each.
//
//   xvfb-run -a -s "-screen 0 1280x900x24" build/tests/editor/window/editor_mouse_shots PHOTO OUTDIR
#include "editor/window/editor_window.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace lumtrex;

namespace {
// Moves carry no button and presses and releases carry the left one, while held gives the buttons
// down during the event.
void send(QWidget* t, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
{
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), t->mapToGlobal(QPointF(pos)), b, held, Qt::NoModifier);
    QApplication::sendEvent(t, &e);
}
// A press, ten equal moves and a release, so the widget sees a drag in progress rather than a
// single jump.
void drag(QWidget* t, QPoint from, QPoint to)
{
    send(t, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send(t, QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
    send(t, QEvent::MouseButtonRelease, to, Qt::NoButton);
}
}  // namespace

int main(int argc, char** argv)
{
    // The environment variable is set before the application starts, so the editor reads and
    // writes its settings in a temporary folder that is removed on exit.
    QTemporaryDir config;
    qputenv("LUMTREX_CONFIG_DIR", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Exit code 2 means the arguments are missing; 1 means the picture could not be opened.
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_mouse_shots PICTURE OUTDIR\n");
        return 2;
    }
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
    if (!w.FormActivate({{QString::fromLocal8Bit(argv[1]), QStringLiteral("1KB")}}))
        return 1;
    w.worker()->wait_idle();
    QTest::qWait(200);
    // Under X11 with the import tool found, the whole screen is captured; otherwise the window
    // grabs itself.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") &&
                     !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
    // Each shot first waits for the render worker and for painting to finish, then writes
    // mouse_NAME.png to the output folder and prints its path.
    auto shot = [&](const char* name) {
        w.worker()->wait_idle();
        QTest::qWait(400);
        const QString file = out + QStringLiteral("/mouse_%1.png").arg(QLatin1String(name));
        if (x11)
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        else
            w.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    };
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QWidget* box = w.canvas()->paint_box();
    const QSize c = box->size();
    // Points are fractions of the paint box, so the drags land in the same places whatever the
    // canvas size.
    auto at = [&](double fx, double fy) { return QPoint(int(c.width() * fx), int(c.height() * fy)); };

    // The drawing options are set before the first drag, so every shape drawn takes them.
    pages->setCurrentIndex(4);
    w.findChild<QCheckBox*>(QStringLiteral("CheckBox17"))->setChecked(true);
    w.findChild<QLineEdit*>(QStringLiteral("LINE_CX"))->setText(QStringLiteral("4"));
    w.findChild<QLineEdit*>(QStringLiteral("rect_arc"))->setText(QStringLiteral("40"));
    auto tool = [&](const char* name) { w.findChild<QToolButton*>(QLatin1String(name))->click(); };
    // A release alone on a colour square picks its colour, as the mouse tests also do.
    auto colour = [&](const char* name) {
        QWidget* sq = w.findChild<QWidget*>(QLatin1String(name));
        send(sq, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::NoButton);
    };
    colour("Shape34");
    tool("ToolButton4");
    w.findChild<QRadioButton*>(QStringLiteral("RadioButton12"))->click();
    drag(box, at(0.15, 0.75), at(0.45, 0.4));
    colour("Shape36");
    tool("ToolButton5");
    w.findChild<QRadioButton*>(QStringLiteral("RadioButton11"))->click();
    drag(box, at(0.5, 0.2), at(0.85, 0.5));
    colour("Shape38");
    tool("ToolButton6");
    drag(box, at(0.2, 0.2), at(0.45, 0.35));
    shot("drawing");

    // The worker is waited for after cropping is switched on, so the crop rectangle exists before
    // the drag.
    pages->setCurrentIndex(5);
    w.findChild<QCheckBox*>(QStringLiteral("CheckBox28"))->setChecked(true);
    w.worker()->wait_idle();
    // The drag starts at the centre, inside the rectangle and clear of its lines, so the whole
    // rectangle moves.
    drag(box, at(0.5, 0.5), at(0.58, 0.45));  // the whole rectangle
    shot("crop_moved");
    return 0;
}
