#include "app/browser/file_list_model.h"

#include "app/browser/selection_status.h"
#include "platform/file_operation.h"
#include "platform/folder_watch.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace lumtrex {

namespace {

// An entry read again is unchanged: its type (which may take reading it) still holds.
bool same_entry(const PathStat& a, const PathStat& b)
{
    return a.exists == b.exists && a.is_file == b.is_file && a.is_dir == b.is_dir && a.size == b.size &&
           a.modified == b.modified;
}

// Dropped files never replace anything, and nothing is asked.
class DropUi : public FileOpUi {
public:
    bool confirm_delete(int, const QString&) override { return false; }
    bool confirm_overwrite(const QString&, bool) override { return false; }
    bool progress(std::int64_t, std::int64_t) override { return true; }
    void error(const QString&) override {}
};

// Qt's model asks its icon provider for the type and icon of every entry it
// reads, on the interface thread, before it compares the entry with what it
// had: for a folder of thousands of photos, 100 ms at every read. The list
// finds them itself, for the rows it shows (or sorts by type), with the same
// provider Qt's model would have used.
class NoLookUps : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo&) const override { return {}; }
    // Not empty: Qt's model shows an entry it has just read only when what it
    // read differs from the bare entry it made for it, whose type is empty.
    QString type(const QFileInfo&) const override { return QStringLiteral("-"); }
};

}  // namespace

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent), fs_(new QFileSystemModel(this)), look_(std::make_unique<QAbstractFileIconProvider>())
{
    setObjectName(QStringLiteral("FileListModel"));
    fs_->setIconProvider(new NoLookUps);
    fs_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Broken links are listed too: selecting one gives the load message.
    fs_->setResolveSymlinks(false);
    // Files dropped on the list are copied into the folder (never over an
    // existing file). The list itself offers no editing of names.
    fs_->setReadOnly(false);

    connect(fs_, &QAbstractItemModel::rowsInserted, this, &FileListModel::source_inserted);
    connect(fs_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FileListModel::source_removing);
    connect(fs_, &QAbstractItemModel::dataChanged, this, &FileListModel::source_changed);
    // The source's own order does not matter here: rows are found by name.
    connect(fs_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(fs_, &QAbstractItemModel::modelReset, this, [this] {
        root_ = fs_->index(root_path_);
        rebuild();
        endResetModel();
    });
    connect(fs_, &QFileSystemModel::directoryLoaded, this, &FileListModel::source_loaded);

    watch_ = new FolderWatch(this);
    connect(watch_, &FolderWatch::changed, this, [this] {
        if (raw_root_)
            read_odd_names();
    });
}

FileListModel::~FileListModel()
{
    // Qt's model does not own its icon provider.
    QAbstractFileIconProvider* none = fs_->iconProvider();
    delete fs_;
    fs_ = nullptr;
    delete none;
}

// ---- folder ----

QModelIndex FileListModel::setRootPath(const QString& path)
{
    const QString clean = path.isEmpty() ? QString() : QDir::cleanPath(path);
    const bool raw = has_escaped_bytes(clean);
    // Qt cannot read a folder whose path is no valid UTF-8: its model is
    // sent away from the folder before, and the rows come from the bytes.
    const QModelIndex source_root = fs_->setRootPath(raw ? QString() : path);
    if (path.isEmpty())
        return {};
    if (rooted_ && clean == root_path_) {
        read_odd_names();
        if (raw_root_)
            announce_raw_load();
        return {};
    }
    beginResetModel();
    root_path_ = clean;
    raw_root_ = raw;
    root_ = raw ? QPersistentModelIndex() : QPersistentModelIndex(source_root);
    rooted_ = true;
    rebuild();
    endResetModel();
    watch_->watch(raw ? clean : QString());
    if (raw)
        announce_raw_load();
    return {};
}

void FileListModel::announce_raw_load()
{
    // Read at once, but said once the caller is done, as Qt's model does.
    QTimer::singleShot(0, this, [this, path = root_path_] {
        if (raw_root_ && root_path_ == path)
            emit directoryLoaded(path);
    });
}

bool FileListModel::is_root(const QModelIndex& source_parent) const
{
    return rooted_ && !raw_root_ && source_parent == root_;
}

void FileListModel::rebuild()
{
    // Inside a reset: the source's rows as they are, then the odd names.
    rows_.clear();
    by_name_valid_ = false;
    if (!rooted_)
        return;
    const int n = raw_root_ ? 0 : fs_->rowCount(root_);
    rows_.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r)
        rows_.push_back(listed_row(fs_->index(r, 0, root_)));
    for (const QString& name : odd_names())
        rows_.push_back(odd_row(name));
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) { return less(a, b); });
}

void FileListModel::source_loaded(const QString& path)
{
    if (rooted_ && !raw_root_ && QDir::cleanPath(path) == root_path_)
        read_odd_names();
    emit directoryLoaded(path);
}

FileListModel::Row FileListModel::odd_row(const QString& name, const Row* before) const
{
    Row r;
    r.name = name;
    const QString path = child_path(name);
    r.stat = path_stat(path);
    if (!r.stat.exists)
        r.stat = path_stat(path, false);  // a broken link
    if (before && same_entry(before->stat, r.stat)) {
        r.type = before->type;
        r.icon = before->icon;
        r.generic_icon = before->generic_icon;
        return r;
    }
    if (r.stat.is_dir) {
        r.type = look_->type(QFileInfo(QDir::rootPath()));
    } else {
        // The type QFileSystemModel gives: by the name, by the content where the
        // name says nothing (only a regular file's: reading a FIFO would wait).
        QFile file;
        const QMimeType mime = r.stat.is_file && open_for_reading(file, path)
                                   ? QMimeDatabase().mimeTypeForFileNameAndData(path_for_display(name), &file)
                                   : QMimeDatabase().mimeTypeForFile(path_for_display(name), QMimeDatabase::MatchExtension);
        r.type = mime.comment().isEmpty() ? mime.name() : mime.comment();
        r.icon = mime.iconName();
        r.generic_icon = mime.genericIconName();
    }
    return r;
}

QSet<QString> FileListModel::odd_names() const
{
    // Names whose bytes are no valid UTF-8 and that Qt did not list itself;
    // in a folder Qt cannot read, every name.
    if (raw_root_) {
        const QStringList names = folder_names(root_path_);
        return QSet<QString>(names.begin(), names.end());
    }
    QSet<QString> listed;
    for (const Row& r : rows_)
        if (r.listed)
            listed.insert(r.name);
    QSet<QString> odd;
    for (const QString& name : folder_names(root_path_))
        if (has_escaped_bytes(name) && !listed.contains(path_for_display(name)) &&
            !listed.contains(QFile::decodeName(path_to_native(name))))
            odd.insert(name);
    return odd;
}

void FileListModel::read_odd_names()
{
    QSet<QString> odd = odd_names();
    bool moved = false;
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        Row& r = rows_[std::size_t(i)];
        if (r.listed)
            continue;
        if (!odd.contains(r.name)) {
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            by_name_valid_ = false;
            endRemoveRows();
            continue;
        }
        odd.remove(r.name);
        Row now = odd_row(r.name, &r);
        if (!same_entry(now.stat, r.stat)) {
            r = std::move(now);
            emit dataChanged(index(i, 0), index(i, DateColumn));
            moved = moved || !in_order(i);
        }
    }
    std::vector<Row> added;
    for (const QString& name : odd)
        added.push_back(odd_row(name));
    if (!added.empty())
        add_rows(std::move(added));
    else if (moved)
        sort_rows();
}

// ---- following the source ----

FileListModel::Row FileListModel::listed_row(const QModelIndex& source) const
{
    Row r;
    r.name = fs_->fileName(source);
    r.listed = true;
    r.info = fs_->fileInfo(source);
    return r;
}

int FileListModel::row_named(const QString& name) const
{
    if (!by_name_valid_) {
        by_name_.clear();
        by_name_.reserve(qsizetype(rows_.size()));
        for (std::size_t i = 0; i < rows_.size(); ++i)
            by_name_.insert(rows_[i].name, int(i));
        by_name_valid_ = true;
    }
    return by_name_.value(name, -1);
}

QString FileListModel::child_path(const QString& name) const
{
    return root_path_.endsWith(QLatin1Char('/')) ? root_path_ + name : root_path_ + QLatin1Char('/') + name;
}

QModelIndex FileListModel::source_index(const Row& r) const
{
    return r.listed && root_.isValid() ? fs_->index(child_path(r.name)) : QModelIndex();
}

void FileListModel::add_rows(std::vector<Row> rows)
{
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (Row& r : rows)
        rows_.push_back(std::move(r));
    by_name_valid_ = false;
    endInsertRows();
    sort_rows();
}

void FileListModel::source_inserted(const QModelIndex& parent, int first, int last)
{
    if (!is_root(parent))
        return;
    std::vector<Row> rows;
    rows.reserve(std::size_t(last - first + 1));
    for (int r = first; r <= last; ++r)
        rows.push_back(listed_row(fs_->index(r, 0, parent)));
    add_rows(std::move(rows));
}

void FileListModel::source_removing(const QModelIndex& parent, int first, int last)
{
    if (rooted_ && root_.isValid()) {
        // The folder itself goes away: the list empties.
        for (QModelIndex up = root_; up.isValid(); up = up.parent())
            if (up.parent() == parent && up.row() >= first && up.row() <= last) {
                beginResetModel();
                rows_.clear();
                rooted_ = false;
                root_ = QPersistentModelIndex();
                by_name_valid_ = false;
                endResetModel();
                return;
            }
    }
    if (!is_root(parent))
        return;
    std::vector<int> gone;
    for (int s = first; s <= last; ++s) {
        const int row = row_named(fs_->fileName(fs_->index(s, 0, parent)));
        if (row >= 0 && rows_[std::size_t(row)].listed)
            gone.push_back(row);
    }
    // From the last row up, so that the rows still to go keep their numbers.
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (const int i : gone) {
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }
    by_name_valid_ = false;
}

void FileListModel::source_changed(const QModelIndex& top_left, const QModelIndex& bottom_right)
{
    if (!top_left.isValid() || !is_root(top_left.parent()))
        return;
    bool moved = false;
    for (int s = top_left.row(); s <= bottom_right.row(); ++s) {
        const QModelIndex source = fs_->index(s, 0, top_left.parent());
        const int row = row_named(fs_->fileName(source));
        if (row < 0 || !rows_[std::size_t(row)].listed)
            continue;
        rows_[std::size_t(row)] = listed_row(source);
        emit dataChanged(index(row, top_left.column()), index(row, bottom_right.column()));
        moved = moved || !in_order(row);
    }
    if (moved)
        sort_rows();
}

// ---- order ----

const QCollator& FileListModel::natural_order() const
{
    // The order QFileSystemModel sorts names in: digits by value, case ignored,
    // letters as the program's language orders them.
    if (!collator_ || collator_->locale() != QLocale()) {
        collator_ = std::make_unique<QCollator>(QLocale());
        collator_->setNumericMode(true);
        collator_->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator_;
}

bool FileListModel::less(const Row& a, const Row& b) const
{
    // QFileSystemModel's order: folders first by name and by size, a tie
    // broken by the name; descending is the ascending order reversed.
    if (sort_order_ == Qt::DescendingOrder)
        return less_ascending(b, a);
    return less_ascending(a, b);
}

bool FileListModel::less_ascending(const Row& a, const Row& b) const
{
    const auto by_name = [&] { return natural_order().compare(row_name(a), row_name(b)) < 0; };
    switch (sort_column_) {
    case SizeColumn: {
        const bool da = row_is_dir(a), db = row_is_dir(b);
        if (da != db)
            return da;
        const qint64 sa = row_size(a), sb = row_size(b);
        return sa == sb ? by_name() : sa < sb;
    }
    case TypeColumn: {
        const int c = QString::localeAwareCompare(row_type(a), row_type(b));
        return c == 0 ? by_name() : c < 0;
    }
    case DateColumn: {
        const QDateTime ta = row_date(a), tb = row_date(b);
        return ta == tb ? by_name() : ta < tb;
    }
    default: {
        const bool da = row_is_dir(a), db = row_is_dir(b);
        return da != db ? da : by_name();
    }
    }
}

bool FileListModel::in_order(int row) const
{
    const std::size_t i = std::size_t(row);
    return (i == 0 || !less(rows_[i], rows_[i - 1])) && (i + 1 >= rows_.size() || !less(rows_[i + 1], rows_[i]));
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    if (column < NameColumn || column > DateColumn)
        return;
    sort_column_ = column;
    sort_order_ = order;
    sort_rows();
}

void FileListModel::sort_rows()
{
    const auto cmp = [this](const Row& a, const Row& b) { return less(a, b); };
    if (std::is_sorted(rows_.begin(), rows_.end(), cmp))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Tag each row with where it was, sort, and move the persistent indexes along.
    std::vector<std::pair<Row, int>> tagged;
    tagged.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        tagged.emplace_back(std::move(rows_[i]), int(i));
    std::stable_sort(tagged.begin(), tagged.end(),
                     [this](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<int> new_row(tagged.size());
    for (std::size_t i = 0; i < tagged.size(); ++i) {
        new_row[std::size_t(tagged[i].second)] = int(i);
        rows_[i] = std::move(tagged[i].first);
    }
    by_name_valid_ = false;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(new_row[std::size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- rows ----

const FileListModel::Row* FileListModel::row_at(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || std::size_t(index.row()) >= rows_.size())
        return nullptr;
    return &rows_[std::size_t(index.row())];
}

QString FileListModel::row_name(const Row& r) const { return r.listed ? r.name : path_for_display(r.name); }

bool FileListModel::row_is_dir(const Row& r) const { return r.listed ? r.info.isDir() : r.stat.is_dir; }

qint64 FileListModel::row_size(const Row& r) const
{
    if (r.listed) {
        // As Qt's model gives it: folders 0, files their size, anything else -1.
        if (r.info.isDir())
            return 0;
        return r.info.isFile() ? r.info.size() : -1;
    }
    return r.stat.is_dir ? 0 : r.stat.size;
}

QIcon FileListModel::row_icon(const Row& r) const
{
    if (!r.shown_icon) {
        QIcon icon = look_->icon(r.info);
        r.shown_icon = icon.isNull() ? look_->icon(r.info.isDir() ? QAbstractFileIconProvider::Folder
                                                                  : QAbstractFileIconProvider::File)
                                     : icon;
    }
    return *r.shown_icon;
}

QString FileListModel::row_type(const Row& r) const
{
    if (!r.listed)
        return r.type;
    if (!r.shown_type)
        r.shown_type = look_->type(r.info);
    return *r.shown_type;
}

QDateTime FileListModel::row_date(const Row& r) const { return r.listed ? r.info.lastModified() : r.stat.modified; }

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DateColumn + 1; }

QModelIndex FileListModel::index(const QString& path, int column) const
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (!rooted_ || slash < 0 || QDir::cleanPath(clean.left(slash == 0 ? 1 : slash)) != root_path_)
        return {};
    const QString name = clean.mid(slash + 1);
    if (const int row = row_named(name); row >= 0)
        return index(row, column);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].listed && path_for_display(rows_[i].name) == name)
            return index(int(i), column);
    return {};
}

QString FileListModel::fileName(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    return r ? row_name(*r) : QString();
}

QString FileListModel::filePath(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    if (!r)
        return {};
    return r->listed ? child_path(r->name) : path_for_display(child_path(r->name));
}

QString FileListModel::path_of(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    if (!r)
        return {};
    return r->listed ? path_on_disk(child_path(r->name)) : child_path(r->name);
}

bool FileListModel::isDir(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    return r && row_is_dir(*r);
}

qint64 FileListModel::size(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    return r ? row_size(*r) : 0;
}

QString FileListModel::type(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    return r ? row_type(*r) : QString();
}

QDateTime FileListModel::lastModified(const QModelIndex& index) const
{
    const Row* r = row_at(index);
    return r ? row_date(*r) : QDateTime();
}

QString FileListModel::size_text(const QModelIndex& index) const
{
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
    return fs_->headerData(section, orientation, role);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    const Row* r = row_at(index);
    if (!r)
        return {};
    if (index.column() == SizeColumn) {
        if (role == Qt::DisplayRole)
            return size_text(index);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (index.column() == TypeColumn && role == Qt::DisplayRole)
        return row_is_dir(*r) ? QStringLiteral("文件夹") : row_type(*r);
    if (index.column() == DateColumn && role == Qt::DisplayRole)
        return row_date(*r).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    if (r->listed) {
        // What Qt's model gives for its entries.
        if (index.column() == NameColumn) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
            case QFileSystemModel::FileNameRole: return r->name;
            case Qt::DecorationRole: return row_icon(*r);
            case QFileSystemModel::FilePathRole: return filePath(index);
            case QFileSystemModel::FilePermissions: return int(r->info.permissions());
            default: break;
            }
        }
        return {};
    }
    if (index.column() == NameColumn) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return path_for_display(r->name);
        if (role == Qt::DecorationRole) {
            // The theme's icon for the type, as Qt's model shows for the others.
            if (!r->stat.is_dir) {
                for (const QString& name : {r->icon, r->generic_icon}) {
                    const QIcon icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
                    if (!icon.isNull())
                        return icon;
                }
            }
            return fs_->iconProvider()->icon(r->stat.is_dir ? QAbstractFileIconProvider::Folder
                                                            : QAbstractFileIconProvider::File);
        }
    }
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return raw_root_ ? Qt::ItemFlags(Qt::ItemIsDropEnabled) : fs_->flags(root_);
    const Row* r = row_at(index);
    if (!r)
        return Qt::NoItemFlags;
    if (r->listed) {
        // As Qt's model gives them: files dropped on a folder it may write to.
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
        if (index.column() == NameColumn && (r->info.permissions() & QFile::WriteUser)) {
            flags |= Qt::ItemIsEditable;
            if (r->info.isDir())
                flags |= Qt::ItemIsDropEnabled;
        }
        return flags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return r->stat.is_dir ? flags | Qt::ItemIsDropEnabled : flags;
}

// ---- dropping files ----

QStringList FileListModel::mimeTypes() const { return fs_->mimeTypes(); }

Qt::DropActions FileListModel::supportedDropActions() const { return fs_->supportedDropActions(); }

QString FileListModel::own_drop_folder(const QModelIndex& parent) const
{
    // The folders Qt's model cannot name: the list's own folder when its path
    // is no valid UTF-8, and the folder rows read by their bytes.
    if (!parent.isValid())
        return rooted_ && raw_root_ ? root_path_ : QString();
    const Row* r = row_at(parent);
    return r && !r->listed && r->stat.is_dir ? path_of(parent) : QString();
}

bool FileListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                    const QModelIndex& parent) const
{
    if (!own_drop_folder(parent).isEmpty())
        return data && data->hasUrls() && (action == Qt::CopyAction || action == Qt::MoveAction);
    if (!parent.isValid())
        return rooted_ && !raw_root_ && fs_->canDropMimeData(data, action, -1, -1, root_);
    const Row* r = row_at(parent);
    return r && r->listed && fs_->canDropMimeData(data, action, -1, -1, source_index(*r));
}

bool FileListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex& parent)
{
    if (const QString folder = own_drop_folder(parent); !folder.isEmpty()) {
        if (!canDropMimeData(data, action, -1, -1, parent))
            return false;
        // As Qt's model does for the others: each local file copied (or moved)
        // into the folder under its own name, never over an existing entry and
        // never onto itself; the names taken by their bytes.
        QStringList sources;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                const QString source = path_from_native(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
                if (absolute_folder(source) != folder)
                    sources << source;
            }
        DropUi ui;
        return !sources.isEmpty() &&
               file_operation(action == Qt::MoveAction ? FileOp::Move : FileOp::Copy, sources, folder, ui) == kFileOpOk;
    }
    if (!parent.isValid())
        return rooted_ && !raw_root_ && fs_->dropMimeData(data, action, -1, -1, root_);
    const Row* r = row_at(parent);
    return r && r->listed && fs_->dropMimeData(data, action, -1, -1, source_index(*r));
}

}  // namespace lumtrex
