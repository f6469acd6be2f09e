/*
 * Works out which folders the program reads its shipped files from and writes its own files to. An
 * installed program is recognised by a share/lumtrex folder beside its executable's folder;
 * otherwise the executable's folder serves. program_folder falls back to the per-user data folder
 * when the program is installed or its folder is not writable. In that case it seeds the data
 * folder, once per process, with the shipped .zeb and .bmp files.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace lumtrex {

namespace {

// <prefix>/share/lumtrex beside <prefix>/bin, when it exists.
QString installed_share_folder(const QString& exe_dir)
{
    if (exe_dir.isEmpty())
        return {};
    // cleanPath folds the "..": an executable in /usr/bin gives /usr/share/lumtrex.
    const QString share = QDir::cleanPath(exe_dir + QStringLiteral("/../share/lumtrex"));
    return QFileInfo(share).isDir() ? share : QString();
}

// Copies the bundled files that `to` lacks; never replaces one the user has.
void copy_missing(const QString& from, const QString& to)
{
    // Same source and target folder (the data folder holding the executable) means nothing to
    // copy.
    if (from.isEmpty() || QDir(from) == QDir(to))
        return;
    const QStringList files = QDir(from).entryList({QStringLiteral("*.zeb"), QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString& name : files) {
        const QString target = QDir(to).filePath(name);
        // Existing files are skipped, so a user's edited copy survives; a failed copy is ignored.
        if (!QFileInfo::exists(target))
            QFile::copy(QDir(from).filePath(name), target);
    }
}

}  // namespace

QString data_folder()
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lumtrex");
    QDir().mkpath(dir);
    return dir;
}

QString bundled_folder()
{
    const QString exe_dir = QCoreApplication::applicationDirPath();
    const QString share = installed_share_folder(exe_dir);
    return share.isEmpty() ? exe_dir : share;
}

QString program_folder()
{
    const QString exe_dir = QCoreApplication::applicationDirPath();
    const QString share = installed_share_folder(exe_dir);
    if (share.isEmpty() && !exe_dir.isEmpty() && QFileInfo(exe_dir).isWritable())
        return exe_dir;
    const QString dir = data_folder();
    static std::once_flag copied;
    // call_once keeps the copy to the first call in the process, even with several threads; later
    // calls return the folder without touching it.
    std::call_once(copied, [&] { copy_missing(share.isEmpty() ? exe_dir : share, dir); });
    return dir;
}

}  // namespace lumtrex
