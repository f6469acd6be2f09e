// The page "拍照日期": the date stamp.
#pragma once

#include "editor/placement_grid.h"
#include "editor/window/settings_tab.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

namespace lumtrex {

class ColourSwatch;
class PositionEdits;

class DateTab : public SettingsTab {
    Q_OBJECT
public:
    DateTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;

    // The stamp text box (Memo1) and what the composed text needs.
    QPlainTextEdit* memo() const { return memo_; }
    bool follows_photo_time() const;
    QString date_format() const;
    void set_date_format(const QString& f);
    bool with_date() const;
    bool with_time() const;
    // The memo's font colour follows the text colour (opening and row selection).
    void sync_memo_colours();
    void set_memo_font(const QString& face, int points);
    PositionEdits* position() const { return pos_; }

signals:
    // The date format or the parts of the composed text changed.
    void composeRequested();
    void gridReleased(lumtrex::GridCell cell);

protected:
    void show_settings(const EditorSettings& s) override;

private:
    void style_memo();

    QCheckBox* enabled_;
    QRadioButton* photo_time_;
    QRadioButton* uniform_time_;
    QCheckBox* with_date_;
    QCheckBox* with_time_;
    QComboBox* format_;
    QPlainTextEdit* memo_;
    QComboBox* font_list_;
    QLineEdit* font_size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    ColourSwatch* text_colour_;
    ColourSwatch* back_colour_;
    QCheckBox* transparent_;
    QCheckBox* shadow_;
    QLineEdit* shadow_offset_;
    QCheckBox* semi_;
    QSlider* weight_track_;
    QLineEdit* weight_;
    PositionEdits* pos_;
};

}  // namespace lumtrex
