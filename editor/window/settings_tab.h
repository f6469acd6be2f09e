// One page of the editor's settings: its controls show and take their part
// of EditorSettings, and every change that the render must see is announced
// with changed().
#pragma once

#include "editor/editor_settings.h"

#include <QWidget>

class QLineEdit;

namespace lumtrex {

class Prompt;

class SettingsTab : public QWidget {
    Q_OBJECT
public:
    SettingsTab(Prompt& prompt, QWidget* parent);
    // Shows the settings' part of this page. No handler runs meanwhile, so a
    // text the render would read with its fallback is shown as it is.
    void load(const EditorSettings& s);
    // Writes this page's part of the settings.
    virtual void store(EditorSettings& s) const = 0;
    // A mouse drag on the preview is moving something of this page: the
    // position edits then store their value without rendering (the drag renders).
    void set_dragging(bool on) { dragging_ = on; }

signals:
    void changed();

protected:
    virtual void show_settings(const EditorSettings& s) = 0;
    // Asks for a render, unless the page is being loaded.
    void render();
    void render_unless_dragging();
    // A message of the page's checks.
    void message(const char* utf8_text);
    bool loading() const { return loading_; }
    // Runs `handler` when the edit's number is taken (on_commit: at once for a
    // text the program writes, on leaving the edit or Enter for a typed one),
    // unless the page is being loaded.
    template <class F> void on_text(QLineEdit* e, F handler);

    Prompt& prompt_;

private:
    bool loading_ = false;
    bool dragging_ = false;
};

}  // namespace lumtrex

#include "editor/window/form_kit.h"

#include <QLineEdit>

namespace lumtrex {

template <class F> void SettingsTab::on_text(QLineEdit* e, F handler)
{
    on_commit(e, [this, handler] {
        if (!loading_)
            handler();
    });
}

}  // namespace lumtrex
