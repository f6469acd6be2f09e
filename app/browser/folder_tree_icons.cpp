#include "app/browser/folder_tree_icons.h"

#include <QDir>
#include <QFileInfo>

namespace lumtrex {

namespace {

bool is_root(const QFileInfo& info) { return info.isRoot() || info.absoluteFilePath() == QDir::rootPath(); }

}  // namespace

FolderTreeIcons::FolderTreeIcons(QObject* model)
    : QObject(model),
      drive_(QFileIconProvider::icon(QAbstractFileIconProvider::Drive)),
      folder_(QFileIconProvider::icon(QAbstractFileIconProvider::Folder)),
      file_(QFileIconProvider::icon(QAbstractFileIconProvider::File))
{
}

QIcon FolderTreeIcons::icon(const QFileInfo& info) const
{
    if (is_root(info))
        return drive_;
    return info.isDir() ? folder_ : file_;
}

QString FolderTreeIcons::type(const QFileInfo& info) const
{
    // Qt's names for a folder or the root cost no look-up; only files do.
    if (info.isFile())
        return QStringLiteral("File");
    return QFileIconProvider::type(info);
}

}  // namespace lumtrex
