/*
 * Binds the editor command. The host's fixed callbacks are set once. On every run, the command
 * copies the current settings into the host, reselects only the pictures the editor accepts, and
 * opens the editor. After the editor returns, it copies three values back into AppState.
 */
#include "app/hosts/edit_command.h"

#include "app/browser/file_list_model.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "app/window/main_window.h"
#include "editor/batch_output.h"
#include "editor/window/editor_window.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace lumtrex {

void plug_editor(MainWindow& w, Tbatpic& editor, EditorHost& host)
{
    host.prompt = &w.prompt();
    host.refresh = [&w] { w.refresh(); };
    host.show_result = [&w](const Bitmap& picture) {
        set_view(w.state(), picture);
        w.preview()->paint_preview();
    };
    host.clear_selection = [&w] { w.file_list()->clearSelection(); };
    w.plug(Command::Edit, [&w, &editor, &host] {
        AppState& st = w.state();
        // The host is refilled on every run, so each edit starts from the current settings.
        host.save = st.save_options();
        host.save.keep_original = st.keep_original();
        host.out_dir = st.out_dir;
        host.capture_open = st.capture_open;
        host.capture_count = st.capture_count;
        host.date_size = st.date_size;
        host.text_size = st.text_size;

        QList<EditorFile> files;
        QList<QModelIndex> accepted;
        for (int row : w.selected_rows()) {
            const QModelIndex index = w.row_index(row);
            const QString path = w.list_model()->path_of(index);
            files.append({path, w.list_model()->size_text(index)});
            // All selected files go to the editor, but only accepted pictures, at most 65535 of
            // them, are selected again.
            if (editor_accepts(path) && accepted.size() < 65535)
                accepted << index;
        }
        // Only the pictures the editor takes stay selected in the list.
        st.list_busy = true;
        QItemSelectionModel* sel = w.file_list()->selectionModel();
        sel->clearSelection();
        for (const QModelIndex& i : accepted)
            sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        st.list_busy = false;

        editor.edit(files);
        // Only out_dir, capture_open and capture_count come back from the editor. The other host
        // fields are inputs only.
        st.out_dir = host.out_dir;
        st.capture_open = host.capture_open;
        st.capture_count = host.capture_count;
    });
}

}  // namespace lumtrex
