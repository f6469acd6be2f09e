/*
 * Builds the colour adjustment page: three checkable slider rows, a colour balance group with
 * three more slider rows, four effect boxes, and soft focus and blur boxes with numeric fields.
 * add_slider pairs each QSlider with a line edit and keeps the two in step in both directions.
 * sliders_[0] to [5] follow the same order in the constructor, show_settings and store. Every box
 * toggle renders, and range_check holds the two effect fields within 1 to 20 before rendering.
 */
#include "editor/window/colour_tab.h"

#include "editor/window/form_kit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace lumtrex {

// Returns the pair by value; the lambdas copy its two pointers, so both handlers keep working
// after the struct is stored in sliders_. Column 2 is left free for the balance group's right-hand
// labels.
ColourTab::Slider ColourTab::add_slider(QGridLayout* grid, int row, const char* track, const char* edit, int min,
                                        int max, QWidget* left)
{
    // Both widgets belong to the page whatever grid they go in, and every edit starts at "0".
    Slider s{make_track(this, track, min, max, 0), make_edit(this, edit, QStringLiteral("0"), "-", 40)};
    grid->addWidget(left, row, 0);
    grid->addWidget(s.track, row, 1);
    grid->addWidget(s.edit, row, 3);
    // The slider writes its position into its edit and renders; the edit keeps
    // a typed number within the slider's range and moves the slider.
    connect(s.track, &QSlider::valueChanged, this, [this, s](int v) {
        s.edit->setText(QString::number(v));
        render();
    });
    on_commit(s.edit, [this, s] {
        const QString text = s.edit->text();
        // Skipping text that already matches the slider stops the loop where the slider writes its
        // value into the edit and the commit would set it back.
        if (loading() || text == QString::number(s.track->value()))
            return;
        int v = 0;
        text_int(text, v);
        // Example: "300" typed on the -255 to 255 row becomes "255" and moves the slider to 255;
        // if the slider is already at 255, setValue emits nothing and no render follows.
        const int bounded = std::clamp(v, s.track->minimum(), s.track->maximum());
        if (bounded != v)
            s.edit->setText(QString::number(bounded));
        s.track->setValue(bounded);
    });
    return s;
}

ColourTab::ColourTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    const ColourSettings d;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    auto* basic = new QGridLayout;
    basic->setHorizontalSpacing(4);
    basic->setColumnStretch(1, 1);
    light_ = make_check(this, "light_check", QStringLiteral("亮  度"), false);
    contrast_ = make_check(this, "bw_check", QStringLiteral("对比度"), false);
    saturation_ = make_check(this, "color_check", QStringLiteral("饱合度"), false);
    sliders_[0] = add_slider(basic, 0, "TrackBar2", "Edit3", -100, 100, light_);
    sliders_[1] = add_slider(basic, 1, "TrackBar3", "Edit4", -100, 100, contrast_);
    // The saturation row spans -255 to 255; the other five span -100 to 100.
    sliders_[2] = add_slider(basic, 2, "TrackBar4", "Edit5", -255, 255, saturation_);
    outer->addLayout(basic);

    auto* group = make_group(this, QString());
    auto* bl = new QGridLayout(group);
    bl->setContentsMargins(6, 4, 6, 4);
    bl->setHorizontalSpacing(4);
    bl->setColumnStretch(1, 1);
    balance_ = make_check(group, "CheckBox18", QStringLiteral("色彩平衡"), false);
    bl->addWidget(balance_, 0, 0, 1, 4);
    // Each balance row has a label in column 0 and its opposite label in column 2, between slider
    // and edit.
    sliders_[3] = add_slider(bl, 1, "TrackBar7", "Edit7", -100, 100, make_label(this, QStringLiteral("青色")));
    bl->addWidget(make_label(this, QStringLiteral("红色")), 1, 2);
    sliders_[4] = add_slider(bl, 2, "TrackBar6", "Edit8", -100, 100, make_label(this, QStringLiteral("洋红")));
    bl->addWidget(make_label(this, QStringLiteral("绿色")), 2, 2);
    sliders_[5] = add_slider(bl, 3, "TrackBar5", "Edit6", -100, 100, make_label(this, QStringLiteral("黄色")));
    bl->addWidget(make_label(this, QStringLiteral("蓝色")), 3, 2);
    outer->addWidget(group);

    gamma_ = make_check(this, "gm_check", QStringLiteral("伽码校正"), false);
    negative_ = make_check(this, "CheckBox20", QStringLiteral("底片"), false);
    grey_ = make_check(this, "CheckBox21", QStringLiteral("黑白图像"), false);
    sharpen_ = make_check(this, "CheckBox22", QStringLiteral("清晰"), false);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* c : {gamma_, negative_, grey_, sharpen_})
        boxes->addWidget(c);
    boxes->addStretch();
    outer->addLayout(boxes);

    soft_ = make_check(this, "CheckBox23", QStringLiteral("艺术照"), false);
    soft_edit_ = make_edit(this, "LabeledEdit10", d.soft_focus, "", 36);
    blur_ = make_check(this, "CheckBox24", QStringLiteral("模糊"), false);
    blur_edit_ = make_edit(this, "LabeledEdit11", d.blur, "", 36);
    auto* effects = new QHBoxLayout;
    effects->addWidget(soft_);
    effects->addWidget(make_label(this, QStringLiteral("朦胧度:")));
    effects->addWidget(soft_edit_);
    effects->addSpacing(12);
    effects->addWidget(blur_);
    effects->addWidget(make_label(this, QStringLiteral("模糊度:")));
    effects->addWidget(blur_edit_);
    effects->addStretch();
    outer->addLayout(effects);
    outer->addStretch();

    for (QCheckBox* c : {light_, contrast_, saturation_, balance_, gamma_, negative_, grey_, sharpen_, soft_, blur_})
        connect(c, &QCheckBox::toggled, this, [this] { render(); });
    // The rule object is only compared by address to pick the fallback text; its contents are not
    // read here.
    on_text(soft_edit_, [this] { range_check(soft_edit_, kSoftFocus); });
    on_text(blur_edit_, [this] { range_check(blur_edit_, kBlurPasses); });
}

// Below 1 or unreadable: the form's value ("8" for soft focus; "1" for blur);
// above 20: "20".
void ColourTab::range_check(QLineEdit* e, const NumberRule& rule)
{
    int v = 0;
    // Examples: "0" or "x" becomes "8" in the soft focus field and "1" in the blur field, "25"
    // becomes "20", and "12" renders.
    if (!text_int(e->text(), v) || v < 1) {
        e->setText(&rule == &kSoftFocus ? QStringLiteral("8") : QStringLiteral("1"));
        return;
    }
    if (v > 20) {
        e->setText(QStringLiteral("20"));
        return;
    }
    render();
}

void ColourTab::show_settings(const EditorSettings& all)
{
    const ColourSettings& s = all.colour;
    light_->setChecked(s.brightness_on);
    contrast_->setChecked(s.contrast_on);
    saturation_->setChecked(s.saturation_on);
    balance_->setChecked(s.balance_on);
    gamma_->setChecked(s.gamma);
    negative_->setChecked(s.negative);
    grey_->setChecked(s.grey);
    sharpen_->setChecked(s.sharpen);
    soft_->setChecked(s.soft_focus_on);
    blur_->setChecked(s.blur_on);
    const QString* texts[6] = {&s.brightness, &s.contrast, &s.saturation, &s.balance_red, &s.balance_green,
                               &s.balance_blue};
    for (int i = 0; i < 6; ++i) {
        int v = 0;
        text_int(*texts[i], v);
        // Setting the slider first makes its handler write the parsed number, and the next line
        // then puts back the stored text verbatim, so text such as "+5" stays as stored while the
        // slider shows 5.
        sliders_[i].track->setValue(v);
        sliders_[i].edit->setText(*texts[i]);
    }
    soft_edit_->setText(s.soft_focus);
    blur_edit_->setText(s.blur);
}

void ColourTab::store(EditorSettings& all) const
{
    ColourSettings& s = all.colour;
    s.brightness_on = light_->isChecked();
    s.contrast_on = contrast_->isChecked();
    s.saturation_on = saturation_->isChecked();
    s.balance_on = balance_->isChecked();
    s.gamma = gamma_->isChecked();
    s.negative = negative_->isChecked();
    s.grey = grey_->isChecked();
    s.sharpen = sharpen_->isChecked();
    s.soft_focus_on = soft_->isChecked();
    s.blur_on = blur_->isChecked();
    QString* texts[6] = {&s.brightness, &s.contrast, &s.saturation, &s.balance_red, &s.balance_green, &s.balance_blue};
    for (int i = 0; i < 6; ++i)
        *texts[i] = sliders_[i].edit->text();
    s.soft_focus = soft_edit_->text();
    s.blur = blur_edit_->text();
}

}  // namespace lumtrex
