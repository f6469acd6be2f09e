/*
 * Binds the rename command to the rename window and refreshes the list after an accepted run.
 */
#include "app/hosts/rename_plug.h"

#include "app/preview/preview_pane.h"
#include "app/window/main_window.h"
#include "tools/rename/window/rename_window.h"

#include <QFileInfo>

namespace lumtrex {

void plug_rename(MainWindow& form1, RenameWindow& window)
{
    form1.plug(Command::Rename, [&form1, &window] {
        // The media file is released first, even when nothing is selected.
        form1.preview()->close_media();
        QStringList names;
        for (const QString& path : form1.selected_paths())
            names << QFileInfo(path).fileName();
        if (names.isEmpty())
            return;
        // Only an accepted run refreshes the list.
        if (window.run(form1.current_folder(), names, &form1))
            form1.refresh();
    });
}

}  // namespace lumtrex
