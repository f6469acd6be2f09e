/*
 * Builds the converter's callbacks on top of the main window. Each callback captures the window by
 * reference and reads the selection or the settings at the moment it is called.
 */
#include "app/hosts/convert_host.h"

#include "app/window/main_window.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace lumtrex {

ConvertHost convert_host(MainWindow& main)
{
    ConvertHost h;
    h.selected_paths = [&main] { return main.selected_paths(); };
    // Pairs the i-th selected path with the i-th selected row. The loop stops at the shorter list,
    // and each row whose path is not in `keep` is deselected.
    h.keep_selected = [&main](const QStringList& keep) {
        // Selected entries that did not become rows are deselected.
        const QStringList paths = main.selected_paths();
        const QList<int> rows = main.selected_rows();
        for (int i = 0; i < rows.size() && i < paths.size(); ++i)
            if (!keep.contains(paths[i]))
                main.file_list()->selectionModel()->select(main.row_index(rows[i]),
                                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    };
    h.refresh = [&main] { main.refresh(); };
    h.gif_palette = [&main] { return main.state().gif_palette; };
    h.keep_original = [&main] { return main.state().keep_original(); };
    return h;
}

}  // namespace lumtrex
