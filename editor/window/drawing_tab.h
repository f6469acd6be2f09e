// The page "绘制图形": whether the drawn shapes are replayed. The drawing
// tools themselves are added to this page's `tools_area()`.
#pragma once

#include "editor/window/settings_tab.h"

class QCheckBox;
class QVBoxLayout;

namespace lumtrex {

class DrawingTab : public SettingsTab {
    Q_OBJECT
public:
    DrawingTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;
    bool enabled() const;
    // Where the drawing tool buttons and their options go.
    QVBoxLayout* tools_area() const { return tools_; }

protected:
    void show_settings(const EditorSettings& s) override;

private:
    QCheckBox* enabled_;
    QVBoxLayout* tools_;
};

}  // namespace lumtrex
