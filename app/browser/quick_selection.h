// Quick selection of similar files (the "快速选取" and "快速选择" submenus) and the
// export of the folder listing. The rules are tools/select/quick_select.h; this
// class reads the list, opens the three small dialogs where the list's menu
// last opened, and selects the rows.
#pragma once

#include "tools/select/quick_select.h"

#include <QObject>

#include <vector>

class QMenu;

namespace lumtrex {

class MainWindow;
class NameDialog;
class SizeDialog;
class TimeDialog;

extern const char* const kExportDoneText;  // the three lines told after the export

class QuickSelection : public QObject {
    Q_OBJECT
public:
    explicit QuickSelection(MainWindow& window);

    SizeDialog* size_dialog() const { return size_dlg_; }
    TimeDialog* time_dialog() const { return time_dlg_; }
    NameDialog* name_dialog() const { return name_dlg_; }

    void same_type();
    void similar_size();
    void similar_time();
    void similar_name();
    void odd_even(bool odd);
    // Writes the listing to FileList.TXT in the program's folder; false when it could not.
    bool export_list(const QString& folder);

private:
    std::vector<ListEntry> entries() const;
    // Selects the rows (and their thumbnails when that view shows; then only pictures).
    void select_rows(const QList<int>& rows, bool pictures_only_in_thumbs);
    void clear_selection(bool thumbs_too);
    void place(QWidget* dialog) const;
    void fill(QMenu* menu, const char* const names[6]);

    MainWindow& w_;
    SizeDialog* size_dlg_ = nullptr;
    TimeDialog* time_dlg_ = nullptr;
    NameDialog* name_dlg_ = nullptr;
};

}  // namespace lumtrex
