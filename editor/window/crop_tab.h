// The page "图片裁剪": the crop rectangle by percent or by pixels.
#pragma once

#include "editor/crop.h"
#include "editor/window/settings_tab.h"

class QCheckBox;
class QRadioButton;

namespace lumtrex {

class SpinButton;

class CropTab : public SettingsTab {
    Q_OBJECT
public:
    CropTab(Prompt& prompt, QWidget* parent = nullptr);
    void store(EditorSettings& s) const override;
    // The size of the picture shown; bounds the pixel spins, the constrained
    // edges and the typed pixel values. Pixel fields that still hold the
    // previous picture's default rectangle take this picture's; a field that
    // lies beyond this picture takes its default (as at opening).
    void set_picture_size(int w, int h);
    // The pixel fields hold the default rectangle of the picture shown.
    bool holds_pixel_defaults() const;
    // At opening: pixel fields that read "0", no number or lie beyond the
    // picture become 20 % and 80 % of its size; the size line and ratio follow.
    void fit_pixels(int w, int h);
    double ratio() const { return ratio_; }
    // The whole pixel rectangle is being moved: its size stays, so the
    // constrain-ratio rule is left out meanwhile.
    void set_box_moving(bool on) { box_moving_ = on; }

protected:
    void show_settings(const EditorSettings& s) override;

private:
    void mode_chosen();
    void percent_edited(int edge);
    void pixel_edited(int edge);
    void update_size_line(bool constrained);
    void percent_spin(SpinButton* spin, QLineEdit* e);
    void pixel_spin(SpinButton* spin, QLineEdit* e, bool horizontal);
    CropRect pixel_rect() const;
    CropSettings pixel_texts() const;
    void show_pixel_texts(const CropSettings& c);

    QCheckBox* enabled_;
    QRadioButton* by_percent_;
    QRadioButton* by_pixels_;
    QLineEdit* pct_[4];  // left, top, right, bottom
    QLineEdit* px_[4];
    QCheckBox* keep_ratio_;
    QLineEdit* size_line_;
    QWidget* pct_group_;
    QWidget* px_group_;
    QString accepted_[4];  // crop_px: the texts last accepted
    double ratio_ = 0;     // crop_ratio
    int pic_w_ = 0, pic_h_ = 0;
    bool constraining_ = false;
    bool spin_dragging_ = false;
    bool box_moving_ = false;
};

}  // namespace lumtrex
