// The main window's keys, mouse wheel, full-window preview and viewers, and the
// hot key with the capture and edit commands it leads to.
#include "app/window/main_window.h"

#include "app/preview/actual_size_viewer.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lumtrex {

// ---- keys and wheel -------------------------------------------------------------

bool MainWindow::eventFilter(QObject* obj, QEvent* e)
{
    // The window sees every key (and wheel notch) before its controls.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel) {
        // Only widgets whose top-level window is this main window are handled here; events for
        // other windows' widgets, and for objects that are not widgets, go to the base filter
        // unchanged.
        auto* w = qobject_cast<QWidget*>(obj);
        if (w && w->window() == this) {
            if (e->type() == QEvent::KeyPress)
                return handle_key(obj, static_cast<QKeyEvent*>(e));
            auto* we = static_cast<QWheelEvent*>(e);
            // A wheel event with the same timestamp and global position as the last one counted is
            // taken to be the same notch seen again through another filtered widget, and is
            // skipped. Purely horizontal scrolls, where y is 0, never step. A negative y, the
            // wheel turned toward the user, is passed as down = true.
            if (we->angleDelta().y() != 0 &&
                (we->timestamp() != last_wheel_time_ || we->globalPosition() != last_wheel_pos_)) {
                last_wheel_time_ = we->timestamp();
                last_wheel_pos_ = we->globalPosition();
                wheel_notch(we->angleDelta().y() < 0);
            }
            // Wheel events are never consumed, so the control under the pointer still scrolls as
            // usual.
            return false;
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

// The command runs only when its availability flag is set and a function has been plugged for it.
// Otherwise nothing happens, but handle_key still reports the key as handled.
void MainWindow::run_if_available(Command c, Avail a)
{
    if (available(a) && plugged(c))
        commands_[std::size_t(c)]();
}

bool MainWindow::handle_key(QObject* target, QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl shortcuts are checked before the full-window branch, so they also work in the preview.
    // Each matched letter returns true even when its command does not run, so the focused control
    // never sees it.
    if (mods & Qt::ControlModifier) {
        // Letters only; Shift makes no difference except for the capture key.
        if (key == Qt::Key_S && (mods & Qt::ShiftModifier)) {
            // Only the Control bit is tested below, so Ctrl+Shift+C and the other letters act like
            // their plain Ctrl forms.
            run_capture_command(false);
            return true;
        }
        switch (key) {
        case Qt::Key_A: select_all(); return true;
        case Qt::Key_D: run_if_available(Command::Delete, Avail::FileMain); return true;
        case Qt::Key_C: run_if_available(Command::Copy, Avail::FileMain); return true;
        case Qt::Key_X: run_if_available(Command::Cut, Avail::FileMain); return true;
        case Qt::Key_V: run_if_available(Command::Paste, Avail::Paste); return true;
        default: break;
        }
    }
    // Key events can target either a view or its viewport, so both count as the file views.
    const bool in_list = target == list_view_ || target == tree_view_ || target == thumb_view_ ||
                         target == list_view_->viewport() || target == tree_view_->viewport() ||
                         target == thumb_view_->viewport();
    // In the full-window preview, arrows step through the pictures and Enter opens the actual-size
    // viewer. Other keys still reach targets that are not file views, such as the preview itself.
    if (full_) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up: step(-1); return true;
        case Qt::Key_Right:
        case Qt::Key_Down: step(+1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: show_actual_size(); return true;
        default: return in_list;  // the list, thumbnails and tree take no keys now
        }
    }
    // Enter in the list view opens its current item the same way a double click does.
    if ((target == list_view_ || target == list_view_->viewport()) &&
        (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        list_double_click(list_view_->currentIndex());
        return true;
    }
    // F5 refreshes only with no modifier held. With a modifier held, it passes on to the control.
    if (key == Qt::Key_F5 && mods == Qt::NoModifier) {
        refresh();
        return true;
    }
    return false;
}

void MainWindow::wheel_notch(bool down)
{
    // A step happens only when wheel_.notch allows it for the current mode. Down moves to the next
    // picture, up to the previous one.
    if (wheel_.notch(full_))
        step(down ? +1 : -1);
}

// ---- full-window preview and viewers -------------------------------------------------------------

void MainWindow::enter_full_preview()
{
    // A loaded picture is required, and the early return when already full keeps the widget move
    // below from running twice.
    if (!state_.pic_loaded || full_)
        return;
    full_ = true;
    showMaximized();
    // The preview moves out of its group box into the central layout, and the splitter and menu
    // bar are hidden, so it fills the maximised window. leave_full_preview reverses each of these
    // steps.
    preview_group_->layout()->removeWidget(preview_);
    central_layout_->addWidget(preview_);
    splitter1_->hide();
    menuBar()->hide();
    preview_->set_full(true);
    // The preview takes focus so that arrow and Enter keys come from it while handle_key's full_
    // branch is active.
    preview_->setFocus();
    preview_->paint_preview();
}

void MainWindow::leave_full_preview(bool focus_list)
{
    if (!full_)
        return;
    full_ = false;
    central_layout_->removeWidget(preview_);
    preview_group_->layout()->addWidget(preview_);
    menuBar()->show();
    splitter1_->show();
    preview_->set_full(false);
    // Focus goes back to the thumbnail view when it is showing, unless the caller asks for the
    // list. The popup's restore item passes true.
    if (thumb_view_->isVisible() && !focus_list)
        thumb_view_->setFocus();
    else
        list_view_->setFocus();
    state_.nav_step = false;
    preview_->paint_preview();
}

void MainWindow::show_actual_size()
{
    if (!full_view(state_))
        return;
    // The viewer runs modally on the stack and is destroyed when exec returns.
    ActualSizeViewer viewer(state_.view_bmp, this);
    viewer.exec();
}

// ---- hot key, capture and edit -------------------------------------------------------------

void MainWindow::hotkey_message(int id)
{
    // Only this window's hot key id counts. A press is dropped while a capture is running or an
    // edit has blocked it, so captures cannot nest.
    if (id != kHotKeyId || state_.hotkey_busy || state_.hotkey_blocked)
        return;
    // The minimised state is remembered so that a hot-key capture that opens nothing can leave the
    // window minimised again.
    state_.was_minimised = isMinimized();
    state_.hotkey_busy = true;
    state_.hotkey_blocked = true;
    run_capture_command(true);
}

void MainWindow::run_capture_command(bool from_hot_key)
{
    if (plugged(Command::Capture)) {
        if (state_.hide_window) {
            hide();
            // Give the window manager time to take the window off the screen.
            QEventLoop wait;
            // The nested loop keeps handling events for the 200 ms, so the hide actually takes
            // effect before the screen is grabbed.
            QTimer::singleShot(200, &wait, &QEventLoop::quit);
            wait.exec();
        }
        // The flag is cleared first, so only the capture command run now can leave it true. A true
        // flag means the edit command follows.
        state_.capture_open = false;
        commands_[std::size_t(Command::Capture)]();  // grabs the screen, shows the overlay
        // Shown again and restored from the task bar, keeping a maximised state.
        auto restore = [this] {
            show();
            setWindowState(windowState() & ~Qt::WindowMinimized);
            activateWindow();
        };
        restore();
        if (state_.capture_open) {
            run_edit_command();
        } else if (from_hot_key) {
            restore();
            if (state_.was_minimised)
                showMinimized();
        }
    }
    // Both flags are cleared on every path, including when no capture command is plugged, so the
    // hot key never stays blocked after this returns.
    state_.hotkey_busy = false;
    state_.hotkey_blocked = false;
}

void MainWindow::run_edit_command()
{
    if (!plugged(Command::Edit))
        return;
    const QStringList sel = selected_paths();
    // A selection is required, and its first path must not be empty.
    if (sel.isEmpty() || sel.first().isEmpty())
        return;
    // The preview's media is closed before the editor runs. The hot key stays blocked for the
    // editor's whole run, and showpic runs once it returns.
    preview_->close_media();
    state_.hotkey_blocked = true;
    commands_[std::size_t(Command::Edit)]();
    state_.hotkey_blocked = false;
    showpic();
}

}  // namespace lumtrex
