/*
 * Builds the six quick-selection entries in both the list menu and the main menu, runs each one
 * against the file list, and writes out the listing. Each command reads the shown rows as
 * ListEntry values through entries() and takes its reference from the first selected row. It hands
 * both to a rule from quick_select.h and gives the returned row numbers to select_rows(), which
 * marks them in the list and, when the thumbnail view is visible, in the thumbnails. The size,
 * time and name commands first show their dialog at place()'s point and stop unless it is
 * accepted. The three dialogs are made once here, so their last input stays between runs.
 */
#include "app/browser/quick_selection.h"

#include "app/browser/file_list_model.h"
#include "app/dialogs/name_dialog.h"
#include "app/dialogs/size_dialog.h"
#include "app/dialogs/time_dialog.h"
#include "app/window/main_window.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "platform/app_paths.h"

#include <QAction>
#include <QDir>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QTreeView>

namespace lumtrex {

const char* const kExportDoneText =
    "导出成功！文件列表保存在软件所在目录下！\n文件名为\"FileList.TXT\"\n可导入电子表格或其它软件中进行处理！";

namespace {

const char* const kCaptions[6] = {"选中同一类型", "选中相似尺寸", "选中相似时间", "选中相似名称", "选中奇数行", "选中偶数行"};
const char* const kListNames[6] = {"N6", "N7", "N8", "N9", "N40", "N41"};
const char* const kMainNames[6] = {"N21", "N22", "N23", "N24", "N56", "N57"};

}  // namespace

QuickSelection::QuickSelection(MainWindow& window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("QuickSelection"));
    size_dlg_ = new SizeDialog(w_.prompt(), &w_);
    time_dlg_ = new TimeDialog(&w_);
    name_dlg_ = new NameDialog(&w_);
    auto* list_menu = w_.findChild<QMenu*>(QStringLiteral("N5Menu"));
    auto* main_menu = w_.findChild<QMenu*>(QStringLiteral("N20Menu"));
    // Both menus are filled before the loop below, which finds each action by the object name
    // fill() gave it.
    fill(list_menu, kListNames);
    fill(main_menu, kMainNames);
    // The list menu's entries do the work; the main menu's forward to them.
    const std::function<void()> run[6] = {[this] { same_type(); },   [this] { similar_size(); },
                                          [this] { similar_time(); }, [this] { similar_name(); },
                                          [this] { odd_even(true); }, [this] { odd_even(false); }};
    // Entry i of each menu pairs with run[i]; the main menu's action only triggers the list menu's
    // action, so both routes run the same slot.
    for (int i = 0; i < 6; ++i) {
        auto* list_item = list_menu->findChild<QAction*>(QString::fromLatin1(kListNames[i]));
        auto* main_item = main_menu->findChild<QAction*>(QString::fromLatin1(kMainNames[i]));
        connect(list_item, &QAction::triggered, this, run[i]);
        connect(main_item, &QAction::triggered, list_item, &QAction::trigger);
    }
    // QuickSelect gets a body that does nothing; the work sits in the menu entries connected
    // above.
    w_.plug(Command::QuickSelect, [] {});
    // The export always goes to program_folder(); export_list itself takes any folder.
    w_.plug(Command::ExportList, [this] { export_list(program_folder()); });
}

void QuickSelection::fill(QMenu* menu, const char* const names[6])
{
    for (int i = 0; i < 6; ++i) {
        // Both menus get the same six captions; only the object names set next differ, which is
        // what findChild tells the two menus' actions apart by.
        auto* a = new QAction(QString::fromUtf8(kCaptions[i]), menu);
        a->setObjectName(QString::fromLatin1(names[i]));
        menu->addAction(a);
    }
}

// Reads every shown row in view order, so entry k is row k and the numbers the rules return can go
// straight back to row_index; type and date are the texts the list displays.
std::vector<ListEntry> QuickSelection::entries() const
{
    std::vector<ListEntry> list;
    FileListModel* m = w_.list_model();
    const int n = w_.row_count();
    list.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = w_.row_index(r);
        ListEntry e;
        e.name = m->fileName(i);
        e.size_text = m->size_text(i);
        e.type = m->data(i.siblingAtColumn(FileListModel::TypeColumn)).toString();
        e.date_text = m->data(i.siblingAtColumn(FileListModel::DateColumn)).toString();
        list.push_back(std::move(e));
    }
    return list;
}

void QuickSelection::clear_selection(bool thumbs_too)
{
    w_.file_list()->selectionModel()->clearSelection();
    if (thumbs_too && w_.thumb_view())
        w_.thumb_view()->clearSelection();
}

void QuickSelection::select_rows(const QList<int>& rows, bool pictures_only_in_thumbs)
{
    QListWidget* thumbs = w_.thumb_view();
    // Thumbnails are touched only while their view is visible; otherwise the list gets the focus
    // at the end.
    const bool thumb_mode = thumbs && thumbs->isVisible();
    const QString& pic_exts = w_.state().pic_exts;
    QItemSelection sel;
    for (int r : rows) {
        const QModelIndex i = w_.row_index(r);
        const QString name = w_.list_model()->fileName(i);
        if (thumb_mode) {
            // In thumbnail mode a row that is no picture is skipped for both views, because the
            // continue also passes over sel.select.
            if (pictures_only_in_thumbs && !ext_in_list(file_ext(name), pic_exts))
                continue;
            // A thumbnail matches when its text starts with the file name; the first match wins.
            for (int t = 0; t < thumbs->count(); ++t)
                if (thumbs->item(t)->text().startsWith(name)) {
                    thumbs->item(t)->setSelected(true);
                    break;
                }
        }
        sel.select(i, i);
    }
    // All rows go in one select call with Rows, so each row is selected across its four columns.
    w_.file_list()->selectionModel()->select(sel, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!thumb_mode)
        w_.file_list()->setFocus();
}

void QuickSelection::place(QWidget* dialog) const
{
    QPoint at = w_.popup_point();
    // A negative coordinate falls back to the window's middle on that axis alone: (-1, 40) in an
    // 800-wide window gives (400, 40).
    if (at.x() < 0)
        at.setX(w_.width() / 2);
    if (at.y() < 0)
        at.setY(w_.height() / 2);
    dialog->move(at);
}

void QuickSelection::same_type()
{
    const QList<int> sel = w_.selected_rows();
    if (sel.isEmpty())
        return;
    const std::vector<ListEntry> list = entries();
    // The first selected row's type is the reference; nothing is cleared first, so matches add to
    // the current selection.
    select_rows(rows_same_type(list, list[std::size_t(sel.first())].type), false);
}

void QuickSelection::similar_size()
{
    place(size_dlg_);
    // The dialog runs before the selection is checked, so with nothing selected an accepted dialog
    // changes nothing.
    if (size_dlg_->exec() != QDialog::Accepted)
        return;
    const QList<int> sel = w_.selected_rows();
    if (sel.isEmpty())
        return;
    const std::vector<ListEntry> list = entries();
    // entry_kb reads the reference's size text; when it gives no value (a folder, for one) the
    // reference counts as 0 KB.
    const auto ref = entry_kb(list[std::size_t(sel.first())]);
    clear_selection(false);
    select_rows(rows_similar_size(list, ref.value_or(0), size_dlg_->tolerance(), size_dlg_->sign()), true);
}

void QuickSelection::similar_time()
{
    place(time_dlg_);
    if (time_dlg_->exec() != QDialog::Accepted)
        return;
    const QList<int> sel = w_.selected_rows();
    if (sel.isEmpty())
        return;
    const std::vector<ListEntry> list = entries();
    const auto date = normalised_date(list[std::size_t(sel.first())].date_text);
    if (!date)
        return;
    clear_selection(false);
    // The first precision() characters of the normalised date are the key, so a smaller precision
    // compares a shorter prefix and matches more rows.
    select_rows(rows_similar_time(list, date->left(time_dlg_->precision())), true);
}

void QuickSelection::similar_name()
{
    const QList<int> before = w_.selected_rows();
    // The pattern starts as the name of the one selected row; with none or several selected it
    // starts empty.
    name_dlg_->set_pattern(before.size() == 1 ? w_.list_model()->fileName(w_.row_index(before.first())) : QString());
    place(name_dlg_);
    if (name_dlg_->exec() != QDialog::Accepted)
        return;
    if (w_.selected_rows().isEmpty())
        return;
    const std::vector<ListEntry> list = entries();
    // Only the name search clears the thumbnails too; the size and time searches leave thumbnail
    // picks in place.
    clear_selection(true);
    select_rows(rows_similar_name(list, name_dlg_->pattern(), name_dlg_->prefix()), true);
}

void QuickSelection::odd_even(bool odd)
{
    if (w_.selected_rows().isEmpty())
        return;
    clear_selection(false);
    // Some selection is required, but which rows are selected does not matter: the rows come from
    // the count alone, and thumbnails are left as they are.
    const QList<int> rows = rows_odd_even(w_.row_count(), odd);
    QItemSelection sel;
    for (int r : rows)
        sel.select(w_.row_index(r), w_.row_index(r));
    w_.file_list()->selectionModel()->select(sel, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool QuickSelection::export_list(const QString& folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(kFileListName));
    QString why;
    // On failure the message gives the target path and the reason write_file_atomically returned;
    // only success tells kExportDoneText.
    if (!write_file_atomically(file, file_list_text(entries()), &why)) {
        w_.prompt().tell(QStringLiteral("文件列表导出失败！\n") + file + QStringLiteral("\n") + why);
        return false;
    }
    w_.prompt().tell(QString::fromUtf8(kExportDoneText));
    return true;
}

}  // namespace lumtrex
