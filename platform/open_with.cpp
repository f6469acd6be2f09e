#include "platform/open_with.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "imaging/files/native_path.h"

namespace lumtrex {

const char* const kNoProgramText = "没有可以打开此文件的程序！";

void open_with_desktop(const QString& path, QObject* context, std::function<void()> no_program)
{
    QPointer<QObject> ctx(context);
    auto report = [ctx, no_program] {
        if (ctx && no_program)
            no_program();
    };
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        QTimer::singleShot(0, context, report);
        return;
    }
    // The opener exits once the program is started (or with a non-zero code
    // when there is none); it is not parented, so closing the window does not
    // take a starting program down with it. An absolute path never reads as an
    // option. A name that is no valid UTF-8 goes as a file URI: its bytes
    // would not survive the way to the opener's argument list.
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, context, [p, report](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            report();
    });
    QObject::connect(p, &QProcess::errorOccurred, context, [report](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            report();
    });
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    const QString target = has_escaped_bytes(path) ? QString::fromLatin1(file_uri(path)) : QFileInfo(path).absoluteFilePath();
    p->start(opener, {target});
}

}  // namespace lumtrex
