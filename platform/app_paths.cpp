#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumtrex {

QString data_folder()
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lumtrex");
    QDir().mkpath(dir);
    return dir;
}

QString program_folder()
{
    const QString exe_dir = QCoreApplication::applicationDirPath();
    if (!exe_dir.isEmpty() && QFileInfo(exe_dir).isWritable())
        return exe_dir;
    return data_folder();
}

}  // namespace lumtrex
