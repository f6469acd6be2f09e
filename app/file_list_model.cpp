/*
 * Subclasses QFileSystemModel to change only what the columns show: size text, a folder type name,
 * a shorter date format and the captions. All other roles and columns pass to the base model.
 * path_of converts the model's path back to the form on disk.
 */
#include "app/file_list_model.h"

#include "app/selection_status.h"
#include "imaging/files/native_path.h"

namespace lumtrex {

FileListModel::FileListModel(QObject* parent) : QFileSystemModel(parent)
{
    setObjectName(QStringLiteral("FileListModel"));
    // Hidden and system entries are listed as well, and only "." and ".." are left out.
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Broken links are listed too: selecting one gives the load message.
    setResolveSymlinks(false);
    // Files dropped on the list are copied into the folder (never over an
    // existing file). The list itself offers no editing of names.
    setReadOnly(false);
}

QString FileListModel::path_of(const QModelIndex& index) const { return path_on_disk(filePath(index)); }

QString FileListModel::size_text(const QModelIndex& index) const
{
    // Invalid rows and folders have no size text.
    if (!index.isValid() || isDir(index))
        return {};
    return size_text_kb(size(index));
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn: return QStringLiteral("名称");
        case SizeColumn: return QStringLiteral("大小");
        case TypeColumn: return QStringLiteral("类型");
        case DateColumn: return QStringLiteral("修改日期");
        default: break;
        }
    }
    return QFileSystemModel::headerData(section, orientation, role);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // The size column takes its text from size_text and is right-aligned.
    if (index.isValid() && index.column() == SizeColumn) {
        if (role == Qt::DisplayRole)
            return size_text(index);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only folders get a fixed type name. Files keep the base model's type text.
    if (index.isValid() && index.column() == TypeColumn && role == Qt::DisplayRole && isDir(index))
        return QStringLiteral("文件夹");
    // Dates are shown to the minute, without seconds.
    if (index.isValid() && index.column() == DateColumn && role == Qt::DisplayRole)
        return lastModified(index).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return QFileSystemModel::data(index, role);
}

}  // namespace lumtrex
