// The page "水印图片": the picture watermark, its mask and the blend mode.
#pragma once

#include "editor/placement_grid.h"
#include "editor/window/settings_tab.h"

class QCheckBox;
class QRadioButton;
class QSlider;

namespace lumtrex {

class Bitmap;
class PictureBox;
class PositionEdits;

class LogoTab : public SettingsTab {
    Q_OBJECT
public:
    enum Box { LogoBox, MaskBox };
    LogoTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;
    void show_pictures(const Bitmap& logo, const Bitmap& mask);
    // The files the pictures came from (kept in the settings for presets).
    void set_files(const QString& logo, const QString& mask);
    PositionEdits* position() const { return pos_; }

signals:
    // "从磁盘中选择一个图片" (general reader for the watermark) or "载入图片".
    void loadRequested(lumtrex::LogoTab::Box box, bool general_reader);
    void invertRequested(lumtrex::LogoTab::Box box);
    void gridReleased(lumtrex::GridCell cell);

protected:
    void show_settings(const EditorSettings& s) override;

private:
    void box_menu(Box box, const QPoint& global);
    void mode_chosen();
    void scale_check(QLineEdit* e);

    QCheckBox* enabled_;
    PictureBox* logo_box_;
    PictureBox* mask_box_;
    QRadioButton* modes_[6];
    QSlider* opacity_track_;
    QLineEdit* opacity_;
    QLineEdit* scale_x_;
    QLineEdit* scale_y_;
    PositionEdits* pos_;
    QString logo_file_, mask_file_;
};

}  // namespace lumtrex
