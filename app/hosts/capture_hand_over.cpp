/*
 * Connects the capture overlay to the main window. The overlay gets pointers into AppState, the
 * program folder, and a callback that shows the capture's folder and selects the file.
 * select_capture_in_list waits, while still running events, until the background folder read shows
 * the file, up to a deadline. capture_screen grabs the screen and starts the overlay, or shows the
 * grab's error.
 */
#include "app/hosts/capture_hand_over.h"

#include "app/browser/file_list_model.h"
#include "app/window/main_window.h"
#include "imaging/prompt.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>

namespace lumtrex {

bool select_capture_in_list(MainWindow& w, const QString& path, int timeout_ms)
{
    const QFileInfo file(path);
    const QString folder = QDir::cleanPath(file.absolutePath());
    // When the folder is already open, it is read again rather than set, so a new file can appear
    // in the list.
    if (QDir::cleanPath(w.current_folder()) == folder)
        w.refresh();
    else
        w.set_folder(folder);

    // Scans the rows linearly and returns the first name that matches without regard to case, or
    // -1 if none matches.
    auto find = [&]() {
        for (int r = 0; r < w.row_count(); ++r)
            if (w.list_model()->fileName(w.row_index(r)).compare(file.fileName(), Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    // The list reads the folder in the background; the file shows up in time.
    int row = -1;
    const QDeadlineTimer deadline(timeout_ms);
    // Each pass waits up to 20 ms for events and then scans again. This avoids a busy loop and
    // lets the model add rows. The default deadline is 5000 ms.
    while ((row = find()) < 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (row < 0)
        return false;
    QItemSelectionModel* sel = w.file_list()->selectionModel();
    sel->clearSelection();
    // Select | Rows selects the whole row and makes it the current one in a single call.
    sel->setCurrentIndex(w.row_index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.file_list()->scrollTo(w.row_index(row));
    return true;
}

CaptureHandOver capture_hand_over(MainWindow& w)
{
    CaptureHandOver h;
    // These are pointers into AppState, so the overlay's changes land directly in the settings.
    h.capture_count = &w.state().capture_count;
    h.capture_open = &w.state().capture_open;
    h.folder = program_folder();
    // Captures the window by reference, so the window must outlive the handover.
    h.select_file = [&w](const QString& path) { return select_capture_in_list(w, path); };
    return h;
}

void capture_screen(Prompt& prompt, CaptureOverlay& overlay, const std::function<ScreenGrab()>& grab)
{
    // One capture at a time: the hot key pressed while the overlay is up does nothing.
    if (overlay.isVisible())
        return;
    const ScreenGrab shot = grab();
    if (!shot.ok()) {
        // The grab's own error text is shown and the overlay is not opened.
        prompt.warn(shot.error);
        return;
    }
    overlay.run(shot.image);
}

}  // namespace lumtrex
