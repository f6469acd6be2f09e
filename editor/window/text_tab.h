// The page "水印文字": the text watermark.
#pragma once

#include "editor/placement_grid.h"
#include "editor/window/settings_tab.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSlider;

namespace lumtrex {

class ColourSwatch;
class PositionEdits;

// A settings page of the editor; it exchanges its controls with an EditorSettings value through
// SettingsTab's two overrides, store (const, so it only reads the controls) and show_settings.
class TextTab : public SettingsTab {
    Q_OBJECT
public:
    TextTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;
    QPlainTextEdit* memo() const { return memo_; }
    void set_memo_font_size(int points);
    void sync_memo_colours();
    PositionEdits* position() const { return pos_; }

signals:
    // GridCell is written with its namespace because Qt matches signal and slot arguments by the
    // type name as written, so an unqualified name can fail to connect from outside lumtrex.
    void gridReleased(lumtrex::GridCell cell);

protected:
    void show_settings(const EditorSettings& s) override;

private:
    // One bool chooses between the two effects, whose controls come in matching sets below: a
    // check box, a colour swatch, a label and a line edit for shadow and for glow.
    void shadow_or_glow(bool glow);
    void style_memo();
    void int_check(QLineEdit* e, const char* text, const char* replacement);

    QCheckBox* enabled_;
    QPlainTextEdit* memo_;
    QComboBox* font_list1_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* line_step_;
    QLineEdit* angle_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* vertical_;
    ColourSwatch* text_colour_;
    ColourSwatch* back_colour_;
    QCheckBox* transparent_;
    QCheckBox* shadow_;
    ColourSwatch* shadow_colour_;
    QLabel* shadow_label_;
    QLineEdit* shadow_distance_;
    QCheckBox* glow_;
    ColourSwatch* glow_colour_;
    QLabel* glow_label_;
    QLineEdit* glow_level_;
    QLineEdit* spread_;
    QCheckBox* letters_;
    QSlider* opacity_track_;
    QLineEdit* opacity_;
    PositionEdits* pos_;
};

}  // namespace lumtrex
