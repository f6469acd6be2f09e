// The editor window's keys and view: the shortcuts the window sees before
// any of its controls, the full-screen view.
#include "editor/window/editor_window.h"

#include "editor/window/drawing_tab.h"
#include "editor/window/form_kit.h"
#include "editor/window/full_screen_view.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/render_worker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace lumtrex {

namespace {

// A control that takes typed text (the key's receiver is the control with the
// keyboard focus): there the space bar types a space.
bool types_text(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    // The viewport of a text box gets the keys only through its box.
    return false;
}

}  // namespace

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
            if (window_key(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress, w))
                return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Letters count whatever the state of Shift and Caps Lock; keypad keys never do.
bool Tbatpic::window_key(QKeyEvent* k, bool press, QWidget* receiver)
{
    if (k->modifiers() & Qt::KeypadModifier)
        return false;
    const int key = k->key();
    if (key == Qt::Key_Space) {
        // In a text field or spin box the space bar types; elsewhere it pans.
        if (types_text(receiver))
            return false;
        if (press)
            canvas_->set_pan_mode(true);
        else if (!k->isAutoRepeat())
            canvas_->set_pan_mode(false);
        return true;  // the focused list or button never sees the space bar
    }
    if (!press)
        return false;
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::ShiftModifier;
    if (mods == Qt::AltModifier) {
        // A number being typed where the key was pressed is taken first.
        if (key == Qt::Key_A || key == Qt::Key_S || key == Qt::Key_D)
            commit_typing(receiver);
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
    work_bmp();  // the exact render, not a quick one of a drag
    FullScreenView view(canvas_->rendered(), this);
    view.exec();
    canvas_->clear_mouse_down();
}

}  // namespace lumtrex
