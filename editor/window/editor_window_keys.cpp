// The editor window's keys and view: the shortcuts the window sees before
// any of its controls, the full-screen view.
#include "editor/window/editor_window.h"

#include "editor/window/drawing_tab.h"
#include "editor/window/full_screen_view.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace lumtrex {

void Tbatpic::showEvent(QShowEvent* e)
{
    qApp->installEventFilter(this);
    QDialog::showEvent(e);
}

void Tbatpic::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(e);
}

bool Tbatpic::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(obj);
        if (w && (w == this || isAncestorOf(w))) {
            if (e->type() == QEvent::ShortcutOverride)
                return false;
            if (window_key(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress))
                return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Letters count whatever the state of Shift and Caps Lock; keypad keys never do.
bool Tbatpic::window_key(QKeyEvent* k, bool press)
{
    if (k->modifiers() & Qt::KeypadModifier)
        return false;
    const int key = k->key();
    if (key == Qt::Key_Space) {
        if (press)
            canvas_->set_pan_mode(true);
        else if (!k->isAutoRepeat())
            canvas_->set_pan_mode(false);
        return true;  // the focused control never sees the space bar
    }
    if (!press)
        return false;
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::ShiftModifier;
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_A:
            BitBtn1Click();
            return true;
        case Qt::Key_S:
            BitBtn3Click();
            return true;
        case Qt::Key_D:
            BitBtn9Click();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_Z) {
        if (active_tab() == EditorTab::Drawing && drawing_->enabled()) {
            if (shapes_.undo_last())  // "撤消上步"
                uppic();
            return true;
        }
    }
    return false;
}

void Tbatpic::focus_list() { list_->setFocus(); }

void Tbatpic::full_screen()
{
    canvas_->clear_mouse_down();
    worker_->wait_idle();
    FullScreenView view(canvas_->rendered(), this);
    view.exec();
    canvas_->clear_mouse_down();
}

}  // namespace lumtrex
