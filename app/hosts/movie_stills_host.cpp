/*
 * Builds the movie-stills window's callbacks on the main list, the preview and the settings. Each
 * callback captures the window by reference and reads the current state when it is called.
 */
#include "app/hosts/movie_stills_host.h"

#include "app/browser/file_list_model.h"
#include "app/preview/preview_pane.h"
#include "app/window/main_window.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace lumtrex {

MovieStillsHost movie_stills_host(MainWindow& w)
{
    MovieStillsHost h;
    h.selected_paths = [&w] { return w.selected_paths(); };
    h.size_text = [&w](const QString& path) {
        // Looks up the path's index in the size column, so size_text gives that row's text.
        return w.list_model()->size_text(w.list_model()->index(path, FileListModel::SizeColumn));
    };
    // Compares each selected row's own path against `keep`, so no pairing of two lists is needed.
    h.keep_selected = [&w](const QStringList& keep) {
        QItemSelectionModel* sel = w.file_list()->selectionModel();
        for (int r : w.selected_rows()) {
            const QModelIndex i = w.row_index(r);
            if (!keep.contains(w.list_model()->path_of(i)))
                sel->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    };
    h.close_preview_media = [&w] { w.preview()->close_media(); };
    h.refresh = [&w] { w.refresh(); };
    h.gif_palette = [&w] { return w.state().gif_palette; };
    return h;
}

void open_movie_stills(MainWindow& w, MovieStillsWindow& form14)
{
    // With nothing selected, the window is not opened.
    if (!w.selected_paths().isEmpty())
        form14.open_from_main();
}

}  // namespace lumtrex
