// The detailed file list's model: the folder's entries with name, size, type and
// modified date. Sizes read as whole kilobytes rounded up ("1,230KB"); folders
// have no size. The model follows changes on disk.
//
// A flat table over a QFileSystemModel, which reads the folder and watches it;
// the icons and type names are those Qt's own icon provider gives, looked up
// for the rows that are shown. Qt's directory reading skips names that are
// no valid UTF-8 ("caf\xe9.jpg"); the model lists the folder by its bytes after
// each load and adds those entries as rows of its own, sorted among the others.
// Their names show U+FFFD on screen; path_of() gives their bytes
// (imaging/files/native_path.h). A folder whose own path is no valid UTF-8
// cannot be read by Qt at all: the model lists all its entries by their bytes
// and follows the folder with a FolderWatch (platform/folder_watch.h).
#pragma once

#include "imaging/files/native_path.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class QAbstractFileIconProvider;
class QFileSystemModel;

namespace lumtrex {

class FolderWatch;

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    // The folder whose entries are the rows. Always returns the invalid index,
    // the parent of every row. An empty path keeps the rows as they are and
    // only makes the next call with the same folder read it again.
    QModelIndex setRootPath(const QString& path);
    QString rootPath() const { return root_path_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column captions in the program's language.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Files dropped on the list or on a folder row are copied there.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The row of a path (as path_of or filePath give it) in `column`; invalid when not listed.
    QModelIndex index(const QString& path, int column = 0) const;
    using QAbstractTableModel::index;

    // The name and path as shown: bytes that are no valid UTF-8 read U+FFFD.
    QString fileName(const QModelIndex& index) const;
    QString filePath(const QModelIndex& index) const;
    // The row's path as it is on disk, the bytes of its name kept.
    QString path_of(const QModelIndex& index) const;
    bool isDir(const QModelIndex& index) const;
    qint64 size(const QModelIndex& index) const;
    QString type(const QModelIndex& index) const;
    QDateTime lastModified(const QModelIndex& index) const;

    // The size text the list shows for a row (empty for folders).
    QString size_text(const QModelIndex& index) const;

signals:
    // The folder at `path` has been read (and the rows of its odd names are in).
    void directoryLoaded(const QString& path);

private:
    // A row: an entry of the QFileSystemModel, or a name Qt skipped. Qt's rows
    // keep the entry as Qt read it and are found by name, never through
    // persistent indexes into Qt's model: Qt moves every persistent index after
    // each sort of its own, one linear search per index, which made a folder of
    // thousands cost a quadratic stretch on the interface thread.
    struct Row {
        QString name;       // Qt's rows: the name as Qt lists it; the others: the name's bytes
        bool listed = false;  // a row of Qt's model
        QFileInfo info;     // Qt's rows: the entry as Qt last read it
        PathStat stat;      // the others
        QString type;       // the others: found when read
        QString icon, generic_icon;  // the others: the theme's icon names for the type
        // Qt's rows: type and icon, each found when first needed (finding a
        // type may read the file) and dropped when the entry changes.
        mutable std::optional<QString> shown_type;
        mutable std::optional<QIcon> shown_icon;
    };
    Row listed_row(const QModelIndex& source) const;
    QIcon row_icon(const Row& r) const;  // Qt's rows
    QString child_path(const QString& name) const;  // the folder's path joined with a name
    QModelIndex source_index(const Row& r) const;   // Qt's index of one of its rows (a linear search)
    int row_named(const QString& name) const;       // -1 when no row has the name
    const Row* row_at(const QModelIndex& index) const;
    QString row_name(const Row& r) const;  // as shown
    bool row_is_dir(const Row& r) const;
    qint64 row_size(const Row& r) const;
    QString row_type(const Row& r) const;
    QDateTime row_date(const Row& r) const;
    bool less(const Row& a, const Row& b) const;  // by the current sort
    bool less_ascending(const Row& a, const Row& b) const;
    const QCollator& natural_order() const;
    bool in_order(int row) const;                 // against its neighbours

    bool is_root(const QModelIndex& source_parent) const;
    void rebuild();
    void sort_rows();
    void add_rows(std::vector<Row> rows);
    QSet<QString> odd_names() const;
    void read_odd_names();
    void announce_raw_load();
    QString own_drop_folder(const QModelIndex& parent) const;  // empty: Qt's model takes the drop
    // The row of a name read by its bytes; the type of `before` is kept when
    // the entry has not changed since (finding a type may read the file).
    Row odd_row(const QString& name, const Row* before = nullptr) const;

    void source_inserted(const QModelIndex& parent, int first, int last);
    void source_removing(const QModelIndex& parent, int first, int last);
    void source_changed(const QModelIndex& top_left, const QModelIndex& bottom_right);
    void source_loaded(const QString& path);

    QFileSystemModel* fs_ = nullptr;
    QString root_path_;
    QPersistentModelIndex root_;
    bool rooted_ = false;
    bool raw_root_ = false;  // the folder's path is no valid UTF-8: every row is read by its bytes
    FolderWatch* watch_ = nullptr;
    std::vector<Row> rows_;
    int sort_column_ = NameColumn;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
    // Name -> row, rebuilt when the rows have moved.
    mutable QHash<QString, int> by_name_;
    mutable bool by_name_valid_ = false;
    // The types and icons, as Qt's model gives them; Qt's model itself is given
    // none (see the constructor).
    std::unique_ptr<QAbstractFileIconProvider> look_;
    mutable std::unique_ptr<QCollator> collator_;
};

}  // namespace lumtrex
