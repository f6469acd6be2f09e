// The main window's browsing: folder changes, the selection rules of the file
// list, loading the selected file (showpic), and stepping to the next or
// previous picture.
#include "app/window/main_window.h"

#include "app/browser/file_list_model.h"
#include "app/preview/paint_box.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/loader.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "platform/open_with.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTreeView>

#include <algorithm>

namespace lumtrex {

void MainWindow::connect_browser()
{
    connect(tree_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    set_folder(tree_model_->filePath(current));
            });
    // The tree reads folders as it goes; once the folders on the way to the
    // current one are in, it can show it.
    connect(tree_model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        const QString p = QDir::cleanPath(path);
        if (folder_ == p || p == QDir::rootPath() || folder_.startsWith(p + QLatin1Char('/')))
            reveal_folder_in_tree();
    });
    // The model sorts the folders it has read a little later, which moves rows
    // under the view; keep the current folder in sight unless the user is busy
    // in the tree.
    connect(tree_model_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (tree_view_->hasFocus())
            return;
        if (tree_view_->currentIndex().isValid())
            tree_view_->scrollTo(tree_view_->currentIndex());
        else if (has_escaped_bytes(folder_))
            reveal_folder_in_tree();  // the folder above the one the tree cannot show
    });
    connect(list_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::on_selection_changed);
    connect(list_view_, &QAbstractItemView::doubleClicked, this, &MainWindow::list_double_click);
    connect(list_view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { list_menu(list_view_->viewport()->mapToGlobal(at)); });
    connect(thumb_view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { list_menu(thumb_view_->viewport()->mapToGlobal(at)); });
    // Re-sorting by a column makes the thumbnails be built again next time.
    connect(list_view_->header(), &QHeaderView::sectionClicked, this, [this] { state_.cur_dir.clear(); });
    connect(preview_, &PreviewPane::pictureDoubleClicked, this, [this] {
        if (full_)
            leave_full_preview();
        else
            enter_full_preview();
    });
    connect(preview_, &PreviewPane::panelDoubleClicked, this,
            [this] { preview_->show_video_full_screen(n58_, n59_); });
}

// ---- folders -------------------------------------------------------------

void MainWindow::set_folder(const QString& path)
{
    const QString clean = absolute_path(path);
    if (clean == folder_)
        return;
    folder_ = clean;
    reveal_folder_in_tree();
    folder_changed();
    list_view_->setRootIndex(list_model_->setRootPath(clean));
}

void MainWindow::reveal_folder_in_tree()
{
    // The tree follows; its own change notice comes back to set_folder and stops there.
    if (has_escaped_bytes(folder_)) {
        // The tree cannot show a folder whose path is no valid UTF-8: it
        // shows the nearest folder above it instead, not as current, so that
        // a click on it goes there.
        const QModelIndex above = tree_model_->index(nearest_text_path(folder_));
        tree_view_->setCurrentIndex(QModelIndex());
        if (above.isValid()) {
            for (QModelIndex i = above; i.isValid(); i = i.parent())
                tree_view_->expand(i);
            tree_view_->scrollTo(above);
        }
        return;
    }
    const QModelIndex node = tree_model_->index(folder_);
    if (!node.isValid())
        return;
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent())
        tree_view_->expand(up);
    if (tree_view_->currentIndex() != node)
        tree_view_->setCurrentIndex(node);
    tree_view_->expand(node);
    tree_view_->scrollTo(node);
}

void MainWindow::folder_changed()
{
    panel0_->clear();
    panel1_->clear();
    preview_->stop_animation();
    preview_->close_media();
    preview_->paint_black();
    for (Avail a : {Avail::Rename, Avail::Edit, Avail::Convert, Avail::Previous, Avail::Next, Avail::Transforms,
                    Avail::FileMain, Avail::FileList, Avail::Wallpaper, Avail::QuickMain})
        avail_[std::size_t(a)] = false;
    apply_availability();
    emit folderChanged(folder_);
}

void MainWindow::refresh()
{
    // QFileSystemModel follows the disk by itself; a fresh root makes it read
    // the folder again all the same, as the button promises.
    const QString folder = folder_;
    list_view_->setRootIndex(list_model_->setRootPath(QString()));
    list_view_->setRootIndex(list_model_->setRootPath(folder));
    emit refreshed();
}

void MainWindow::parent_folder()
{
    if (full_)
        return;
    // By the text of the path: the folder's name may be no valid UTF-8.
    const QString up = absolute_folder(folder_);
    if (up != folder_ && is_dir(up))
        set_folder(up);
}

void MainWindow::directory_loaded(const QString& path)
{
    if (QDir::cleanPath(path) != folder_)
        return;
    // Rows arrive unsorted; the lookup below goes by the list's order.
    list_model_->sort(list_view_->header()->sortIndicatorSection(), list_view_->header()->sortIndicatorOrder());
    if (cmd_pending_) {
        cmd_pending_ = false;
        find_command_line_file();
    }
    emit folderLoaded(folder_);
}

void MainWindow::find_command_line_file()
{
    const int n = row_count();
    auto find = [&](const QString& prefix) {
        for (int r = 0; r < n; ++r)
            if (list_model_->fileName(row_index(r)).startsWith(path_for_display(prefix), Qt::CaseInsensitive))
                return r;
        return -1;
    };
    int row = find(cmd_file_);
    if (row < 0) {
        const QString ext = QFileInfo(cmd_file_).completeSuffix().isEmpty()
                                ? QString()
                                : QLatin1Char('.') + QFileInfo(cmd_file_).suffix();
        if (!ext.isEmpty()) {
            QString shorter = cmd_file_;
            shorter.remove(shorter.indexOf(ext), ext.size());
            row = find(shorter);
        }
    }
    state_.cmd_index = row;
    if (row < 0)
        return;
    cmd_item_ = row_index(row);
    if (shown_)
        FormShow();
}

// ---- list helpers -------------------------------------------------------------

int MainWindow::row_count() const { return list_model_->rowCount(list_view_->rootIndex()); }

QModelIndex MainWindow::row_index(int row) const { return list_model_->index(row, 0, list_view_->rootIndex()); }

QString MainWindow::item_path(int row) const { return list_model_->path_of(row_index(row)); }

QList<int> MainWindow::selected_rows() const
{
    QList<int> rows;
    for (const QModelIndex& i : list_view_->selectionModel()->selectedRows())
        if (i.parent() == list_view_->rootIndex())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList MainWindow::selected_paths() const
{
    QStringList paths;
    for (int r : selected_rows())
        paths << item_path(r);
    return paths;
}

QModelIndex MainWindow::first_selected() const
{
    const QList<int> rows = selected_rows();
    return rows.isEmpty() ? QModelIndex() : row_index(rows.first());
}

void MainWindow::select_row(int row, bool select)
{
    list_view_->selectionModel()->select(
        row_index(row), (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void MainWindow::focus_row(int row)
{
    list_view_->selectionModel()->setCurrentIndex(row_index(row), QItemSelectionModel::NoUpdate);
    list_view_->scrollTo(row_index(row));
}

void MainWindow::select_all()
{
    list_view_->setFocus();
    list_view_->selectAll();
    if (thumb_view_->isVisible()) {
        thumb_view_->setFocus();
        thumb_view_->selectAll();
    }
}

// ---- selection -------------------------------------------------------------

void MainWindow::on_selection_changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    // One event per item, deselections first, as the list reports them.
    auto rows = [this](const QItemSelection& s) {
        QList<int> r;
        for (const QItemSelectionRange& range : s)
            if (range.parent() == list_view_->rootIndex())
                for (int row = range.top(); row <= range.bottom(); ++row)
                    if (!r.contains(row))
                        r << row;
        std::sort(r.begin(), r.end());
        return r;
    };
    const QList<int> sel = selected_rows();
    for (int row : rows(deselected))
        item_event(row, false, sel);
    for (int row : rows(selected))
        item_event(row, true, sel);
    // Nothing left selected: the panels and the preview go blank and the
    // commands that need a selection go off.
    if (!deselected.isEmpty() && !list_view_->selectionModel()->hasSelection() && !state_.nav_step &&
        !state_.list_busy && !state_.closing)
        no_selection();
}

void MainWindow::no_selection()
{
    panel0_->clear();
    panel1_->clear();
    preview_->paint_black();
    for (Avail a : {Avail::Rename, Avail::Edit, Avail::Convert, Avail::Previous, Avail::Next, Avail::Transforms,
                    Avail::FileMain, Avail::FileList, Avail::Wallpaper, Avail::QuickMain})
        avail_[std::size_t(a)] = false;
    apply_availability();
}

void MainWindow::item_event(int row, bool selected, const QList<int>& sel)
{
    if (state_.nav_step)
        return;
    if (sel.size() == 1) {
        set_available(Avail::Rename, false);
        set_available(Avail::QuickMain, true);
    }
    if (!selected) {
        sel_kb_.remove(row);
        return;
    }
    if (state_.list_busy || state_.closing)
        return;
    if (sel.isEmpty()) {
        no_selection();
        return;
    }
    set_available(Avail::FileMain, true);
    // Several entries: the renamer takes folders as well as files, so its
    // command and the count go by every selected entry, whatever comes first.
    if (sel.size() > 1) {
        set_available(Avail::Rename, true);
        if (const auto kb = parse_size_kb(list_model_->size_text(row_index(row))))
            sel_kb_.add(row, *kb);
        panel0_->setText(multi_file_status(int(sel.size()), sel_kb_.total()));
        panel1_->setText(path_status(folder_));
    }
    // A selection that starts with a folder has no file to show or step from.
    if (list_model_->isDir(row_index(sel.first())))
        return;
    set_available(Avail::FileList, true);

    // Persistent: the list may change while pending events run below.
    const QPersistentModelIndex item = row_index(row);
    if (sel.size() == 1) {
        panel0_->clear();
        showpic();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (state_.closing || folder_.isEmpty() || !item.isValid())
            return;
        const QString size = list_model_->size_text(item);
        if (const auto kb = parse_size_kb(size))
            sel_kb_.set_single(row, *kb);
        panel0_->setText(single_file_status(list_model_->type(item), panel0_->text(), size));
        panel1_->setText(path_status(list_model_->filePath(item)));
    } else {
        set_available(Avail::QuickMain, true);
    }
    set_available(Avail::Previous, true);
    set_available(Avail::Next, true);
    if (state_.pic_loaded) {
        set_available(Avail::Convert, true);
        set_available(Avail::Wallpaper, true);
        const bool convertible = ext_in_list(state_.cur_ext, state_.conv_exts);
        set_available(Avail::Edit, convertible);
        set_available(Avail::Transforms, convertible);
    } else {
        for (Avail a : {Avail::Edit, Avail::Convert, Avail::Transforms, Avail::Wallpaper})
            set_available(a, false);
    }
}

// ---- loading -------------------------------------------------------------

bool MainWindow::showpic()
{
    set_available(Avail::FlashPreview, false);
    const QModelIndex first = first_selected();
    if (!first.isValid())
        return false;
    const QString path = list_model_->path_of(first);
    preview_->stop_animation();
    const QString ext = file_ext(path);
    if (ext.isEmpty())
        return false;
    state_.anim_gif = GifAnimation();

    if (ext == QLatin1String(".swf") && flash_usable()) {
        if (state_.nav_step) {
            state_.nav_step = false;
            return false;
        }
        preview_->show_flash(path);
        set_available(Avail::FlashPreview, true);
        list_view_->setFocus();
        return false;
    }
    if (state_.flash_ok)
        preview_->hide_flash();

    state_.pic_loaded = false;
    if (ext_in_list(ext, state_.pic_exts)) {
        preview_->close_media();
        preview_->show_paint_box();
        state_.pic_loaded = true;
        state_.cur_ext = ext;
        const PaintBox* box = preview_->paint_box();
        const std::optional<PixelFormat> depth = load_view(state_, path, box->width(), box->height());
        if (!depth) {
            state_.pic_loaded = false;
            state_.cur_ext.clear();
            prompt_->warn(QString::fromUtf8(kLoadFailedText), QStringLiteral("警告"));
            return false;
        }
        state_.pic_bits = pic_bits_for(*depth);
        preview_->clear_text();
        if (ext == QLatin1String(".gif")) {
            // The whole animation for the preview; one that cannot be read whole
            // (too large, damaged after the first frame) stays on its first frame.
            QByteArray bytes;
            if (read_file_bytes(path, bytes)) {
                GifReadResult anim = read_gif_animation(bytes);
                if (anim.ok())
                    state_.anim_gif = std::move(anim.animation);
            }
            preview_->start_animation();
        }
        if (!panel0_->text().contains(QStringLiteral("分辨率:")))
            panel0_->setText(panel0_->text() +
                             QStringLiteral("  分辨率:%1 x %2").arg(state_.view_width()).arg(state_.view_height()) +
                             depth_text(*depth));
    } else {
        if (state_.nav_step) {
            state_.nav_step = false;
            return false;
        }
        state_.cur_ext.clear();
        if (ext_in_list(ext, state_.media_exts)) {
            preview_->clear_text();
            preview_->play_media(path);
        } else if (!preview_->load_text(path)) {
            return false;
        }
    }
    preview_->paint_preview();
    return true;
}

// ---- next and previous -------------------------------------------------------------

void MainWindow::step(int direction)
{
    const QModelIndex first = first_selected();
    if (!first.isValid())
        return;
    const int n = row_count();
    const Avail button = direction > 0 ? Avail::Next : Avail::Previous;
    auto at_end = [&](int row) { return direction > 0 ? row >= n - 1 : row <= 0; };
    int i = first.row();
    if (at_end(i)) {
        set_available(button, false);
        return;
    }
    state_.nav_step = true;
    select_row(i, false);
    state_.nav_index = i;
    for (;;) {
        i += direction;
        select_row(i, true);
        focus_row(i);
        const QString ext = file_ext(item_path(i));
        if (ext_in_list(ext, state_.pic_exts)) {
            state_.nav_step = false;
            state_.pic_loaded = true;
            state_.cur_ext = ext;
            if (full_) {
                select_row(i, false);
                select_row(i, true);
            } else if (thumb_view_->isVisible()) {
                const int count = thumb_view_->count();
                const QList<QListWidgetItem*> sel = thumb_view_->selectedItems();
                int t = sel.isEmpty() ? -1 : thumb_view_->row(sel.first());
                if (t < 0 && count > 0)
                    t = 0;
                else if (t >= 0 && t + direction >= 0 && t + direction < count)
                    t += direction;
                else
                    t = -1;
                if (t >= 0) {
                    thumb_view_->clearSelection();
                    thumb_view_->item(t)->setSelected(true);
                    thumb_view_->setCurrentRow(t, QItemSelectionModel::NoUpdate);
                }
            } else {
                item_event(i, true, selected_rows());
            }
            return;
        }
        if (at_end(i)) {
            state_.nav_step = false;
            select_row(i, false);
            select_row(state_.nav_index, true);
            focus_row(state_.nav_index);
            set_available(button, false);
            return;
        }
        select_row(i, false);
        state_.nav_step = true;
    }
}

// ---- mouse on the list -------------------------------------------------------------

void MainWindow::list_double_click(const QModelIndex& index)
{
    // A folder always opens: the picture still loaded from an earlier selection
    // is not what a double-click on a folder asks for.
    const QModelIndex item = index.isValid() ? list_model_->index(index.row(), 0, index.parent()) : QModelIndex();
    if (item.isValid() && list_model_->isDir(item)) {
        set_folder(list_model_->path_of(item));
        return;
    }
    if (state_.pic_loaded) {
        enter_full_preview();
        return;
    }
    if (preview_->media_playing()) {
        preview_->show_video_full_screen(n58_, n59_);
        return;
    }
    // Otherwise the file opens in the program the desktop has for it; the user
    // hears when there is none.
    if (item.isValid())
        open_with_desktop(list_model_->path_of(item), this,
                          [this] { prompt_->tell(QString::fromUtf8(kNoProgramText)); });
}

void MainWindow::list_menu(const QPoint& global_pos)
{
    popup_point_ = global_pos;
    popup1_->popup(global_pos);
}

}  // namespace lumtrex
