// The page "图片颜色调整": brightness, contrast, saturation, colour balance
// and the effects.
#pragma once

#include "editor/window/settings_tab.h"

// Forward declarations are enough here because the class holds only pointers to these widget
// types.
class QCheckBox;
class QGridLayout;
class QSlider;

namespace lumtrex {

class ColourTab : public SettingsTab {
    Q_OBJECT
public:
    ColourTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;

protected:
    void show_settings(const EditorSettings& s) override;

private:
    // Keeps a track and its line edit together as one adjustment; sliders_ holds six of them, in
    // the order its own comment gives.
    struct Slider {
        QSlider* track;
        QLineEdit* edit;
    };
    Slider add_slider(QGridLayout* grid, int row, const char* track, const char* edit, int min, int max,
                      QWidget* left);
    void range_check(QLineEdit* e, const NumberRule& rule);

    QCheckBox* light_;
    QCheckBox* contrast_;
    QCheckBox* saturation_;
    QCheckBox* balance_;
    QCheckBox* gamma_;
    QCheckBox* negative_;
    QCheckBox* grey_;
    QCheckBox* sharpen_;
    QCheckBox* soft_;
    QCheckBox* blur_;
    Slider sliders_[6];  // brightness, contrast, saturation, red, green, blue
    // The soft and blur effects each have a line edit of their own instead of a Slider pair.
    QLineEdit* soft_edit_;
    QLineEdit* blur_edit_;
};

}  // namespace lumtrex
