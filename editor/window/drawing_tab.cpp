/*
 * Builds the drawing page: a check box whose toggling re-renders, and an empty vertical layout
 * below it that tools_area() hands out for tool widgets. show_settings and store carry only the
 * drawing enabled flag.
 */
#include "editor/window/drawing_tab.h"

#include "editor/window/form_kit.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace lumtrex {

DrawingTab::DrawingTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    enabled_ = make_check(this, "CheckBox17", QStringLiteral("设置生效"), false);
    l->addWidget(enabled_);
    tools_ = new QVBoxLayout;
    l->addLayout(tools_);
    l->addStretch();
    connect(enabled_, &QCheckBox::toggled, this, [this] { render(); });
}

bool DrawingTab::enabled() const { return enabled_->isChecked(); }

void DrawingTab::show_settings(const EditorSettings& s) { enabled_->setChecked(s.drawing.enabled); }

void DrawingTab::store(EditorSettings& s) const { s.drawing.enabled = enabled_->isChecked(); }

}  // namespace lumtrex
