// The detailed file list's model: the folder's entries with name, size, type and
// modified date. Sizes read as whole kilobytes rounded up ("1,230KB"); folders
// have no size. The model follows changes on disk.
#pragma once

#include <QFileSystemModel>

namespace lumtrex {

class FileListModel : public QFileSystemModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

    explicit FileListModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column captions in the program's language.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row's path as it is on disk: filePath() holds U+FFFD for the bytes of
    // a name that is no valid UTF-8 (see imaging/files/native_path.h).
    QString path_of(const QModelIndex& index) const;

    // The size text the list shows for a row (empty for folders).
    QString size_text(const QModelIndex& index) const;
};

}  // namespace lumtrex
