/*
 * Ties the thumbnail list widget to the main window: switching between it and the file list,
 * restarting a TMYThread builder when the folder changes or the list is refreshed, and taking the
 * builder's hand-overs as its ThumbTarget. images_ and icons_ grow in step: reset_images() puts
 * the placeholder at index 0, each placed tile appends one, and every item keeps its index under
 * Qt::UserRole. Thumbnail selections are mirrored into the file list by looking each file up by
 * name. Each path that clears the view stops the builder first.
 */
#include "app/thumbnails/thumbnail_view.h"

#include "app/browser/file_list_model.h"
#include "app/window/main_window.h"
#include "imaging/files/native_path.h"
#include "platform/thumbnail_cache.h"

#include <QAction>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace lumtrex {

namespace {

// Where an item keeps its file's name as on disk.
constexpr int kNameRole = Qt::UserRole + 1;

// Keeps selection events raised by the view's own changes from reaching the file list.
class ListBusy {
public:
    // Saves the previous flag and restores it on destruction, so a nested ListBusy leaves the flag
    // as the outer scope set it.
    explicit ListBusy(AppState& s) : s_(s), was_(s.list_busy) { s_.list_busy = true; }
    ~ListBusy() { s_.list_busy = was_; }
    ListBusy(const ListBusy&) = delete;
    ListBusy& operator=(const ListBusy&) = delete;

private:
    AppState& s_;
    bool was_;
};

// The grid adds 4 pixels each way (100 x 92), so a caption wider than the 64-pixel tile still has
// room.
const QSize kItemSize(96, 88);

QImage to_qimage(const Bitmap& tile) { return tile.wrap().convertToFormat(QImage::Format_RGB32); }

}  // namespace

ThumbnailView::ThumbnailView(MainWindow& window)
    : QObject(&window),
      w_(window),
      view_(window.thumb_view()),
      switch_button_(window.findChild<QPushButton*>(QStringLiteral("BitBtn3"))),
      cache_(std::make_shared<ThumbnailCache>())
{
    view_->setGridSize(kItemSize + QSize(4, 4));
    view_->setUniformItemSizes(true);
    view_->setTextElideMode(Qt::ElideMiddle);
    // The filter turns Enter into opening the current item.
    view_->installEventFilter(this);
    // Kept so the switch can restore this icon when the file list comes back.
    control_icon_ = switch_button_->icon();

    w_.plug(Command::Thumbnails, [this] { BitBtn3Click(); });
    connect(&w_, &MainWindow::folderChanged, this, &ThumbnailView::folder_changed);
    connect(&w_, &MainWindow::refreshed, this, &ThumbnailView::refreshed);
    // The builder's hand-overs call into this object, so it is stopped before the window goes
    // away.
    connect(&w_, &MainWindow::shuttingDown, this, &ThumbnailView::stop_builder);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ThumbnailView::selection_changed);
    connect(view_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            open_item(view_->row(item));
    });
    // Runs after the window's own handler, which set the list's rules.
    if (auto* menu = w_.findChild<QMenu*>(QStringLiteral("PopupMenu1")))
        connect(menu, &QMenu::aboutToShow, this, &ThumbnailView::menu_opening);
}

ThumbnailView::~ThumbnailView()
{
    // Stopped first, so that no hand-over from the worker reaches a view that is being torn down.
    stop_builder();
    view_->selectionModel()->disconnect(this);
}

// A running builder keeps the cache it was given through its own shared_ptr; only the next builder
// sees the new folder.
void ThumbnailView::set_cache_folder(const QString& folder) { cache_ = std::make_shared<ThumbnailCache>(folder); }

// False after stop_builder(), which resets thread_, as well as once the worker has finished.
bool ThumbnailView::building() const { return thread_ && !thread_->ended(); }

int ThumbnailView::cache_hits() const { return thread_ ? thread_->cache_hits() : 0; }

QImage ThumbnailView::image(int index) const
{
    // Any index out of range, including the -1 that image_of() gives for a missing item, yields a
    // null QImage.
    return index >= 0 && index < image_count() ? images_[std::size_t(index)] : QImage();
}

int ThumbnailView::image_of(int item) const
{
    const QListWidgetItem* it = view_->item(item);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

// ---- switching, folders, refresh ----

void ThumbnailView::BitBtn3Click()
{
    AppState& st = w_.state();
    QTreeView* list = w_.file_list();
    if (!shown_) {
        shown_ = true;
        switch_button_->setText(QStringLiteral("详细列表"));
        switch_button_->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details"), switch_button_->icon()));
        list->hide();
        view_->show();
        // Switching the style makes the view arrange its items again.
        view_->setViewMode(QListView::ListMode);
        view_->setViewMode(QListView::IconMode);
        view_->setFocus();
        list->clearSelection();
        const QString path = w_.current_folder();
        // Only a different folder restarts the builder; the same folder keeps the tiles already
        // made.
        if (path != st.cur_dir) {
            stop_builder();
            st.cur_dir = path;
            clear_view();
            start_builder(false);
        }
    } else {
        // A running builder goes on in the background.
        shown_ = false;
        view_->hide();
        switch_button_->setText(QStringLiteral("缩略图"));
        switch_button_->setIcon(control_icon_);
        list->show();
        list->setFocus();
    }
}

void ThumbnailView::folder_changed(const QString& path)
{
    if (!shown_)
        return;
    stop_builder();
    AppState& st = w_.state();
    if (path != st.cur_dir) {
        st.cur_dir = path;
        clear_view();
        start_builder(false);
    }
}

void ThumbnailView::refreshed()
{
    if (!shown_)
        return;
    // Disabled until builder_ended(true) enables it again, so refreshes cannot pile up while one
    // is building.
    w_.set_available(Avail::Refresh, false);
    stop_builder();
    AppState& st = w_.state();
    // After a re-sort the folder is forgotten; the view still shows the list's folder.
    if (st.cur_dir.isEmpty())
        st.cur_dir = w_.current_folder();
    clear_view();
    start_builder(true);
}

void ThumbnailView::start_builder(bool refresh)
{
    const AppState& st = w_.state();
    // The builder reaches this object only through the private ThumbTarget base; stop_builder() in
    // the destructor keeps the reference valid for the builder's whole life.
    ThumbTarget& target = *this;
    thread_ = std::make_unique<TMYThread>(this, target, st.cur_dir, st.pic_exts, cache_, refresh, pause_);
}

void ThumbnailView::stop_builder()
{
    if (!thread_)
        return;
    // stop() runs the worker's pending hand-overs while it waits, so the UI thread cannot deadlock
    // against a worker blocked in on_ui().
    thread_->stop();
    thread_.reset();
}

void ThumbnailView::clear_view()
{
    // Clearing the view emits selection changes, which must not deselect rows in the file list.
    ListBusy busy(w_.state());
    view_->clear();
    images_.clear();
    icons_.clear();
}

// ---- the builder's hand-overs ----

void ThumbnailView::reset_images(const Bitmap& placeholder)
{
    images_.clear();
    icons_.clear();
    images_.push_back(to_qimage(placeholder));
    icons_.emplace_back(QPixmap::fromImage(images_.back()));
}

void ThumbnailView::add_items(const QStringList& names)
{
    // Before reset_images() has run there is no placeholder, and items get an empty icon.
    const QIcon placeholder = icons_.empty() ? QIcon() : icons_.front();
    // Updates are suspended so a folder of thousands of names is added with a single repaint.
    view_->setUpdatesEnabled(false);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(placeholder, path_for_display(name));
        item->setData(Qt::UserRole, 0);
        // The name on disk is kept apart because the caption from path_for_display() may not match
        // the bytes on disk.
        item->setData(kNameRole, name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(kItemSize);  // room for a caption wider than the tile
        view_->addItem(item);
    }
    view_->setUpdatesEnabled(true);
}

QString thumb_item_name(const QListWidgetItem* item) { return item ? item->data(kNameRole).toString() : QString(); }

void ThumbnailView::place(const std::vector<FinishedItem>& done)
{
    for (const FinishedItem& d : done) {
        const int row = row_of_item(d.item, d.name);
        if (row < 0)
            continue;
        // The builder does not advance its count for a failed file, so the next item carries the
        // same index. Example: a, b, c with b failing gives a at 0, b at 1 (removed), c at 1.
        if (d.tile.empty())
            remove_item(row);
        else
            set_tile(row, d.tile);
    }
}

int ThumbnailView::row_of_item(int at, const QString& name) const
{
    // Items only ever leave the view while the builder runs, so an item can
    // only have moved towards the front.
    for (int r = std::min(at, view_->count() - 1); r >= 0; --r)
        if (thumb_item_name(view_->item(r)) == name)
            return r;
    return -1;
}

void ThumbnailView::remove_item(int row)
{
    ListBusy busy(w_.state());
    // takeItem() detaches the item and delete frees it; the selection change this causes stays out
    // of the file list.
    delete view_->takeItem(row);
}

void ThumbnailView::set_tile(int row, const Bitmap& tile)
{
    QListWidgetItem* item = view_->item(row);
    if (!item)
        return;
    QImage img = to_qimage(tile);
    QPixmap pixmap = QPixmap::fromImage(img);
    if (img.isNull() || pixmap.isNull())
        return;  // the item keeps the placeholder
    images_.push_back(std::move(img));
    icons_.emplace_back(pixmap);
    item->setIcon(icons_.back());
    // The new image's index is the last in images_, which image_of() reports for this item.
    item->setData(Qt::UserRole, int(images_.size() - 1));
}

void ThumbnailView::builder_ended(bool refresh)
{
    // Only a builder started by refreshed() re-enables Refresh, matching the disable there; a
    // stopped builder still gets here.
    if (refresh)
        w_.set_available(Avail::Refresh, true);
}

// ---- selection, opening, menu ----

int ThumbnailView::list_row_of(const QString& name, const QString& caption) const
{
    // The file itself, looked up by its path rather than found by a walk over
    // the list, which costs a few milliseconds a click in a big folder.
    FileListModel* model = w_.list_model();
    if (!name.isEmpty()) {
        // Skipped when the name is empty; the caption matches below are the fallbacks.
        const QModelIndex file = model->index(model->rootPath() + QLatin1Char('/') + name);
        if (file.isValid())
            return file.row();
    }
    const int n = w_.row_count();
    for (int r = 0; r < n; ++r)
        if (model->fileName(w_.row_index(r)) == caption)
            return r;
    // Not there by its exact name (the list is still reading the folder, the
    // file was renamed): the first item that begins with the name, then with
    // the name without its extension.
    auto find_prefix = [&](const QString& prefix) {
        for (int r = 0; r < n; ++r)
            if (model->fileName(w_.row_index(r)).startsWith(prefix, Qt::CaseInsensitive))
                return r;
        return -1;
    };
    int row = find_prefix(caption);
    const int dot = caption.lastIndexOf(QLatin1Char('.'));
    if (row < 0 && dot > 0) {
        QString shorter = caption;
        // Example: "photo.jpg" gives dot = 5 and becomes "photo". Since dot must be above 0, a
        // name like ".hidden" is never shortened.
        shorter.remove(shorter.indexOf(caption.mid(dot)), caption.size() - dot);
        row = find_prefix(shorter);
    }
    return row;
}

void ThumbnailView::selection_changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    AppState& st = w_.state();
    // list_busy is set by ListBusy during the view's own changes; closing stops mirroring during
    // shutdown.
    if (!shown_ || st.list_busy || st.closing)
        return;
    QItemSelectionModel* list = w_.file_list()->selectionModel();
    const auto flags = QItemSelectionModel::Rows;
    QItemSelection off;
    for (const QModelIndex& i : deselected.indexes()) {
        // The indexes belong to the thumbnail model, so the roles read the item's name on disk and
        // its caption.
        const int row = list_row_of(i.data(kNameRole).toString(), i.data(Qt::DisplayRole).toString());
        if (row >= 0)
            off.select(w_.row_index(row), w_.row_index(row));
    }
    if (!off.isEmpty())
        list->select(off, QItemSelectionModel::Deselect | flags);
    if (selected.isEmpty())
        return;
    // A thumbnail selected on its own replaces the list's selection.
    if (view_->selectionModel()->selectedIndexes().size() == 1)
        list->clearSelection();
    QItemSelection on;
    for (const QModelIndex& i : selected.indexes()) {
        const int row = list_row_of(i.data(kNameRole).toString(), i.data(Qt::DisplayRole).toString());
        if (row >= 0)
            on.select(w_.row_index(row), w_.row_index(row));
    }
    if (!on.isEmpty())
        list->select(on, QItemSelectionModel::Select | flags);
}

void ThumbnailView::open_item(int item)
{
    const QListWidgetItem* it = view_->item(item);
    // A thumbnail with no matching file-list row opens nothing.
    const int row = it ? list_row_of(thumb_item_name(it), it->text()) : -1;
    if (row >= 0)
        w_.open_list_item(w_.row_index(row));
}

void ThumbnailView::menu_opening()
{
    if (!shown_)
        return;
    // The thumbnail view's menu follows the file list's selection.
    const int n = int(w_.selected_rows().size());
    w_.set_available(Avail::QuickList, n > 0);
    w_.set_available(Avail::QuickMain, n > 0);
    // Not null here, since this slot is only connected when the menu was found.
    auto* menu = w_.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        Command command;
        bool on;
    } items[] = {
        {"N10", Command::Rename, n >= 2}, {"N11", Command::Edit, n >= 2}, {"N28", Command::Copy, n > 0},
        {"N29", Command::Cut, n > 0},     {"N14", Command::Delete, n > 0},
    };
    for (const auto& it : items)
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(it.name)))
            a->setEnabled(it.on && w_.plugged(it.command));
}

bool ThumbnailView::eventFilter(QObject* obj, QEvent* e)
{
    // Enter opens the current thumbnail as a double-click would.
    if (obj == view_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->currentItem()) {
            open_item(view_->currentRow());
            // Returning true consumes the key, so the view does not handle it as well.
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}

}  // namespace lumtrex
