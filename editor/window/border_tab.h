// The page "边框": the line border and the pattern frame.
#pragma once

#include "editor/window/settings_tab.h"

class QCheckBox;
class QComboBox;

namespace lumtrex {

class ColourSwatch;

class BorderTab : public SettingsTab {
    Q_OBJECT
public:
    BorderTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;
    // Fills the frame list with the names of the ".zeb" files of `folder`, the first one shown.
    void list_frames(const QString& folder);
    QString frame_name() const;
    bool frame_on() const;
    // Unchecks "图案边框生效" after a frame could not be loaded (no render).
    void frame_off();

signals:
    // "图案边框生效" clicked or another frame chosen: the frame is to be loaded.
    void frameChosen();
    // "刷新" beside the frame list.
    void refreshRequested();

protected:
    void show_settings(const EditorSettings& s) override;

private:
    void int_or(QLineEdit* e, const char* replacement);

    QCheckBox* line_on_;
    QLineEdit* thickness_;
    QLineEdit* margin_;
    ColourSwatch* colours_[4];  // colour 1, 2, 3, background
    QCheckBox* frame_on_;
    QComboBox* frames_;
    QLineEdit* left_;
    QLineEdit* top_;
    ColourSwatch* frame_back_;
    QLineEdit* opacity_;
};

}  // namespace lumtrex
