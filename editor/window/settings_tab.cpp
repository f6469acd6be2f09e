/*
 * Settings pages' shared base: load() shows settings with renders held back, and render requests
 * become changed().
 */
#include "editor/window/settings_tab.h"

#include "imaging/prompt.h"

namespace lumtrex {

SettingsTab::SettingsTab(Prompt& prompt, QWidget* parent) : QWidget(parent), prompt_(prompt) {}

void SettingsTab::load(const EditorSettings& s)
{
    // Held true across show_settings so the setters' handlers call render() without emitting
    // changed().
    loading_ = true;
    show_settings(s);
    loading_ = false;
}

void SettingsTab::render()
{
    if (!loading_)
        emit changed();
}

void SettingsTab::render_unless_dragging()
{
    if (!dragging_)
        render();
}

void SettingsTab::message(const char* utf8_text)
{
    prompt_.tell(QString::fromUtf8(utf8_text));
}

}  // namespace lumtrex
