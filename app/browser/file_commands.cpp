/*
 * Carries out the main window's file commands by plugging lambdas into its command table. Copy and
 * cut only record the selected paths and the operation; paste and delete pass them to
 * file_operation through a FileOpDialog. The batch transform and the GIF split share one
 * ProgressPanel, turn the window's controls off and pump events while they run. The panel's stop
 * button sets the shared batch_stop flag, which the transform loop checks after each file.
 * Selections come from the thumbnail view when it is visible, otherwise from the file list.
 */
#include "app/browser/file_commands.h"

#include "app/dialogs/progress_panel.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "app/thumbnails/thumbnail_view.h"
#include "app/window/main_window.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_frames.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "platform/app_paths.h"
#include "platform/wallpaper.h"
#include "tools/transform/transform_file.h"
#include "ui/file_op_dialog.h"

#include "app/browser/file_list_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QToolBar>
#include <QTreeView>

namespace lumtrex {

const char* const kFileOpFailedText = "操作失败！";
const char* const kNewFolderName = "新建文件夹";

// Tries the base name, then "-1", "-2" and so on. If the base and "-1" already exist, the result
// is the base plus "-2".
QString new_folder_name(const QString& folder)
{
    const QString base = QString::fromUtf8(kNewFolderName);
    QString name = base;
    for (int k = 1; path_exists(folder + QLatin1Char('/') + name); ++k)
        name = base + QLatin1Char('-') + QString::number(k);
    return name;
}

FileCommands::FileCommands(MainWindow& window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("FileCommands"));
    panel_ = new ProgressPanel(&window);
    // Stopping finishes the panel and re-enables the controls at once; the running transform loop
    // sees batch_stop only after its current file.
    connect(panel_, &ProgressPanel::stopClicked, this, [this] {
        w_.state().batch_stop = true;
        panel_->finish();
        set_batch_controls(true);
    });
    w_.plug(Command::Copy, [this] { copy_or_cut(FileOp::Copy); });
    w_.plug(Command::Cut, [this] { copy_or_cut(FileOp::Move); });
    w_.plug(Command::Paste, [this] { paste(); });
    w_.plug(Command::Delete, [this] { delete_selection(); });
    w_.plug(Command::NewFolder, [this] { new_folder(); });
    w_.plug(Command::RotateCw, [this] { transform(Transform::RotateCw); });
    w_.plug(Command::RotateCcw, [this] { transform(Transform::RotateCcw); });
    w_.plug(Command::FlipH, [this] { transform(Transform::FlipH); });
    w_.plug(Command::FlipV, [this] { transform(Transform::FlipV); });
    w_.plug(Command::Wallpaper, [this] { set_wallpaper(); });
    w_.plug(Command::GifFrames, [this] { gif_frames(); });
}

// ---- copy, cut, paste, delete -------------------------------------------------------------

QStringList FileCommands::collect_selection() const
{
    QStringList paths;
    const QDir folder(w_.current_folder());
    QListWidget* thumbs = w_.thumb_view();
    // A visible thumbnail view wins over the list. Each selected item's name is joined to the
    // current folder.
    if (thumbs && thumbs->isVisible()) {
        for (int i = 0; i < thumbs->count(); ++i)
            if (thumbs->item(i)->isSelected())
                paths << folder.filePath(thumb_item_name(thumbs->item(i)));
        return paths;
    }
    return w_.selected_paths();
}

void FileCommands::copy_or_cut(FileOp op)
{
    if (!w_.file_list()->selectionModel()->hasSelection())
        return;
    clip_files_ = collect_selection();
    clip_op_ = op;
    // Paste is offered only while the captured list is not empty.
    w_.set_available(Avail::Paste, !clip_files_.isEmpty());
}

void FileCommands::paste()
{
    if (clip_files_.isEmpty())
        return;
    QString dest = w_.current_folder();
    const QList<int> rows = w_.selected_rows();
    // Exactly one selected row that is a folder becomes the target. With two rows, or one file
    // row, the files go into the current folder.
    if (rows.size() == 1 && w_.list_model()->isDir(w_.row_index(rows.first())))
        dest = w_.list_model()->path_of(w_.row_index(rows.first()));
    int code;
    {
        FileOpDialog ui(w_.prompt(), QStringLiteral("拷贝文件"), &w_);
        code = file_operation(clip_op_, clip_files_, dest, ui);
    }
    if (code == kFileOpFailed)
        w_.prompt().tell(QString::fromUtf8(kFileOpFailedText));
    w_.refresh();
    // Only a move that succeeded empties the clipboard, since its sources are gone. A copy stays
    // available to paste again.
    if (clip_op_ == FileOp::Move && code == kFileOpOk) {
        clip_files_.clear();
        w_.set_available(Avail::Paste, false);
    }
}

void FileCommands::delete_selection()
{
    if (!w_.file_list()->selectionModel()->hasSelection())
        return;
    const QStringList items = collect_selection();
    QListWidget* thumbs = w_.thumb_view();
    const bool thumb_mode = thumbs && thumbs->isVisible();
    // In list mode the selection is cleared before deleting. In thumbnail mode it is kept, so the
    // deleted items can be taken out of the view afterwards.
    if (!thumb_mode)
        w_.file_list()->selectionModel()->clearSelection();
    // Deleting replaces the clipboard operation and withdraws Paste; clip_files_ is emptied
    // whatever the result.
    clip_op_ = FileOp::Delete;
    w_.set_available(Avail::Paste, false);
    int code;
    {
        FileOpDialog ui(w_.prompt(), QStringLiteral("删除文件"), nullptr);
        code = file_operation(FileOp::Delete, items, QString(), ui);
    }
    if (code == kFileOpFailed) {
        w_.prompt().tell(QString::fromUtf8(kFileOpFailedText));
    } else if (code == kFileOpOk) {
        w_.preview()->paint_black();
        if (thumb_mode) {
            w_.state().list_busy = true;
            // Runs from the last item down so that taking an item does not shift the ones still to
            // check. list_busy is raised around it.
            for (int i = thumbs->count() - 1; i >= 0; --i)
                if (thumbs->item(i)->isSelected())
                    delete thumbs->takeItem(i);
            w_.state().list_busy = false;
        }
    }
    clip_files_.clear();
}

void FileCommands::new_folder()
{
    const QString folder = w_.current_folder();
    if (folder.isEmpty())
        return;
    const QString name = folder + QLatin1Char('/') + new_folder_name(folder);
    // If the first free name cannot be made, "-1" to "-20" are appended to that full name, e.g.
    // "新建文件夹-2-1", skipping names that exist.
    if (make_folder(name))
        return;
    // Taken meanwhile, or the folder refuses: a few more names, then give up.
    for (int k = 1; k <= 20; ++k)
        if (const QString next = name + QLatin1Char('-') + QString::number(k); !path_exists(next) && make_folder(next))
            return;
    w_.prompt().tell(QString::fromUtf8(kFileOpFailedText));
}

// ---- transforms -------------------------------------------------------------

void FileCommands::set_batch_controls(bool enabled)
{
    // Controls are found by object name or menu text; any that are absent are passed over.
    w_.file_list()->setEnabled(enabled);
    w_.folder_tree()->setEnabled(enabled);
    if (auto* bar = w_.findChild<QToolBar*>(QStringLiteral("toolbar1")))
        bar->setEnabled(enabled);
    if (auto* group = w_.findChild<QGroupBox*>(QStringLiteral("GroupBox1")))
        group->setEnabled(enabled);
    for (QAction* a : w_.menuBar()->actions())
        if (a->text() == QStringLiteral("编辑") || a->text() == QStringLiteral("工具"))
            a->setEnabled(enabled);
}

// Selects a row again so that the preview and the status bar show the file as
// it is now.
void FileCommands::reload_selected_row(int row)
{
    QItemSelectionModel* sel = w_.file_list()->selectionModel();
    const QModelIndex index = w_.row_index(row);
    // Deselecting first makes selecting the same row a real change, so its listeners run again.
    sel->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    sel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void FileCommands::transform(Transform t)
{
    AppState& st = w_.state();
    // Reset before any early return so an earlier stop does not end this run.
    st.batch_stop = false;
    const QList<int> rows = w_.selected_rows();
    const int n = int(rows.size());
    if (n == 0)
        return;
    SaveOptions opt = st.save_options();
    opt.keep_original = st.keep_original();
    // Processing events keeps the window drawn and lets the stop button's handler run mid-batch.
    auto pump = [] { QCoreApplication::processEvents(); };
    auto run_one = [&](const QString& path) {
        const TransformFileResult r = transform_file(path, t, opt, st.conv_exts, w_.prompt(), pump);
        // Only a failed load is reported here. run_one returns r.ok() for the caller's decisions.
        if (r.outcome == TransformOutcome::LoadFailed)
            w_.prompt().warn(QString::fromUtf8(kLoadFailedText), QStringLiteral("警告"));
        return r.ok();
    };
    // Any animation is stopped before files are rewritten.
    w_.preview()->stop_animation();
    // A single file uses no panel. Its row is reselected only if the transform succeeded and the
    // row still exists.
    if (n == 1) {
        const QPersistentModelIndex item = w_.row_index(rows.first());
        if (run_one(w_.list_model()->path_of(item)) && item.isValid())
            reload_selected_row(item.row());
        return;
    }

    // Persistent indexes follow rows when the model resorts or drops them while events are pumped.
    std::vector<QPersistentModelIndex> items;
    for (int r : rows)
        items.emplace_back(w_.row_index(r));
    panel_->start(QString::number(n) + QStringLiteral("个文件被选中"), n, true);
    set_batch_controls(false);
    int k = 1;
    QItemSelectionModel* sel = w_.file_list()->selectionModel();
    for (const QPersistentModelIndex& item : items) {
        // A row that vanished is skipped without advancing the progress count.
        if (!item.isValid())
            continue;
        pump();
        // Checked after pumping, so closing the window mid-batch ends the loop.
        if (st.closing)
            break;
        run_one(w_.list_model()->path_of(item));
        // Stopped: the file in hand is done but stays selected with the rest.
        if (st.batch_stop)
            break;
        panel_->set_progress(k, n);
        ++k;
        // Finished rows are deselected. After a stop, the selection holds the current file and the
        // unprocessed ones.
        if (item.isValid())
            sel->select(item, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    panel_->finish();
    set_batch_controls(true);
    // Only the thumbnail view is refreshed after a batch.
    if (w_.thumb_view() && w_.thumb_view()->isVisible())
        w_.refresh();
}

// ---- desktop background -------------------------------------------------------------

void FileCommands::set_wallpaper()
{
    AppState& st = w_.state();
    // Needs a loaded picture shown in full view; otherwise nothing happens.
    if (!st.pic_loaded || !full_view(st))
        return;
    // The same file in the data folder is written each time and then set as the background.
    const QString file = data_folder() + QStringLiteral("/tolvik.bmp");
    // savepic works on a copy of the shown bitmap.
    Bitmap copy = st.view_bmp;
    if (!savepic(file, file, copy, st.save_options(), w_.prompt()))
        return;
    switch (set_desktop_wallpaper(file)) {
    // Success is silent; the other results each get their own message.
    case WallpaperResult::Applied: break;
    case WallpaperResult::NoDesktop: w_.prompt().tell(QString::fromUtf8(kNoDesktopText)); break;
    case WallpaperResult::Failed: w_.prompt().tell(QString::fromUtf8(kWallpaperFailedText)); break;
    }
}

// ---- GIF to frames -------------------------------------------------------------

void FileCommands::gif_frames()
{
    const QStringList sel = w_.selected_paths();
    if (sel.isEmpty())
        return;
    // Only the first selected path is split.
    const QString path = sel.first();
    int frames = 0;
    // Frames are counted only for a ".gif" extension. Fewer than two frames means no panel, but
    // gif_to_frames still runs.
    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        if (read_file_bytes(path, bytes))
            frames = scan_gif(bytes).frame_count;
    }
    const bool show = frames >= 2;
    int k = 0;
    if (show) {
        panel_->start(path_for_display(QFileInfo(path).fileName()), frames, false);
        set_batch_controls(false);
    }
    // Called once per frame: it advances k, updates the panel when shown and pumps events.
    const GifFramesResult r = gif_to_frames(path, w_.current_folder(), w_.prompt(), write_file_atomically, [&] {
        ++k;
        if (show)
            panel_->set_progress(k, frames);
        QCoreApplication::processEvents();
    });
    if (show) {
        panel_->finish();
        set_batch_controls(true);
    }
    // The list is refreshed only when frames were written or the split failed.
    if (r == GifFramesResult::Written || r == GifFramesResult::Failed)
        w_.refresh();
}

}  // namespace lumtrex
