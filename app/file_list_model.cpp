#include "app/file_list_model.h"

#include "app/selection_status.h"

namespace lumtrex {

FileListModel::FileListModel(QObject* parent) : QFileSystemModel(parent)
{
    setObjectName(QStringLiteral("FileListModel"));
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Broken links are listed too: selecting one gives the load message.
    setResolveSymlinks(false);
    // Files dropped on the list are copied into the folder (never over an
    // existing file). The list itself offers no editing of names.
    setReadOnly(false);
}

QString FileListModel::size_text(const QModelIndex& index) const
{
    if (!index.isValid() || isDir(index))
        return {};
    return size_text_kb(size(index));
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == SizeColumn) {
        if (role == Qt::DisplayRole)
            return size_text(index);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QFileSystemModel::data(index, role);
}

}  // namespace lumtrex
