/*
 * Builds the crop page and keeps its percent and pixel edge fields consistent as they are typed or
 * spun. Each edit goes through percent_edited or pixel_edited. These correct a bad, out-of-range
 * or out-of-order value by rewriting the field and returning, and otherwise re-render. Pixel edits
 * also record the accepted texts and refresh the size line, and with the ratio box on they move
 * the other edges through constrain_crop. pic_w_ and pic_h_ bound the pixel values, while
 * constraining_, spin_dragging_ and box_moving_ switch off checks, clicks or the ratio rule while
 * set.
 */
#include "editor/window/crop_tab.h"

#include "editor/window/form_kit.h"
#include "editor/window/spin_button.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace lumtrex {

namespace {
const char* const kPositionText = "位置只能是数字！";
const char* const kPixelText = "像素只能是数字而且不能超出图片范围！";
// Edge indices in the order of pct_ and px_. Each low edge (Left, Top) pairs with the high edge
// two places on, so Left goes with Right and Top with Bottom.
enum { Left, Top, Right, Bottom };
}  // namespace

CropTab::CropTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    const CropSettings d;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    enabled_ = make_check(this, "CheckBox28", QStringLiteral("设置生效"), false);
    outer->addWidget(enabled_);

    // One group of four fields with their spins: "裁剪框左上角:" left, top;
    // "裁剪框右下角:" right, bottom.
    auto fields = [this](QWidget* g, QLineEdit** edits, const char* const names[4], const char* const spins[4],
                         const char* keys, SpinButton** made) {
        // Field i goes to row i / 2 and to column pair 1-2 or 3-4 by i % 2, so Left and Top share
        // the first row and Right and Bottom the second. Only even i adds the row label. keys is
        // passed on to make_edit: "." for the percent group, empty for the pixel group.
        auto* l = new QGridLayout(g);
        l->setContentsMargins(6, 4, 6, 4);
        l->setHorizontalSpacing(3);
        const char* rows[2] = {"裁剪框左上角:", "裁剪框右下角:"};
        for (int i = 0; i < 4; ++i) {
            edits[i] = make_edit(g, names[i], QString(), keys, 0);
            fit_number_width(edits[i], 16);  // a dragged percentage whole: "29.4931506849315"
            made[i] = new SpinButton(spins[i], g);
            if (i % 2 == 0)
                l->addWidget(make_label(g, QString::fromUtf8(rows[i / 2])), i / 2, 0);
            l->addWidget(edits[i], i / 2, 1 + (i % 2) * 2);
            l->addWidget(made[i], i / 2, 2 + (i % 2) * 2);
        }
        l->setColumnStretch(5, 1);
    };

    by_percent_ = make_radio(this, "RadioButton13", QStringLiteral("按百分比裁剪"), true);
    outer->addWidget(by_percent_);
    pct_group_ = new QWidget(this);
    const char* const pct_names[4] = {"LabeledEdit6", "LabeledEdit4", "LabeledEdit3", "LabeledEdit2"};
    const char* const pct_spins[4] = {"UpDown16", "UpDown14", "UpDown12", "UpDown13"};
    SpinButton* pspins[4];
    fields(pct_group_, pct_, pct_names, pct_spins, ".", pspins);
    outer->addWidget(pct_group_);

    by_pixels_ = make_radio(this, "RadioButton14", QStringLiteral("按像素裁剪"), false);
    outer->addWidget(by_pixels_);
    px_group_ = new QWidget(this);
    const char* const px_names[4] = {"LabeledEdit12", "LabeledEdit13", "LabeledEdit14", "LabeledEdit15"};
    const char* const px_spins[4] = {"UpDown15", "UpDown17", "UpDown18", "UpDown19"};
    SpinButton* xspins[4];
    fields(px_group_, px_, px_names, px_spins, "", xspins);
    outer->addWidget(px_group_);
    keep_ratio_ = make_check(this, "CheckBox25", QStringLiteral("约束比例"), false);
    size_line_ = make_edit(this, "Edit9", QString(), nullptr, 0);
    size_line_->setReadOnly(true);
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(keep_ratio_);
    ratio->addWidget(size_line_, 1);
    outer->addLayout(ratio);
    // The page opens in percent mode, so the pixel group and the ratio check start disabled, as
    // mode_chosen would set them.
    px_group_->setEnabled(false);
    keep_ratio_->setEnabled(false);

    outer->addWidget(make_label(this, QStringLiteral("提示:设置生效后,图片中暗区域将被裁剪去掉!")));
    outer->addWidget(make_label(this, QStringLiteral("鼠标靠近裁剪线拖动可调整裁剪区域!")));
    outer->addStretch();

    // Texts are filled in before the on_text handlers are connected, so construction neither
    // validates nor renders. accepted_ starts as "0" for each pixel field.
    const double pct[4] = {d.left, d.top, d.right, d.bottom};
    for (int i = 0; i < 4; ++i) {
        pct_[i]->setText(QString::number(pct[i], 'f', 1));
        px_[i]->setText(QStringLiteral("0"));
        accepted_[i] = px_[i]->text();
        on_text(pct_[i], [this, i] { percent_edited(i); });
        on_text(px_[i], [this, i] { pixel_edited(i); });
        percent_spin(pspins[i], pct_[i]);
        pixel_spin(xspins[i], px_[i], i % 2 == 0);
    }
    connect(enabled_, &QCheckBox::toggled, this, [this] { render(); });
    // Only the percent radio is connected: switching either way toggles it, so mode_chosen runs
    // once per switch.
    connect(by_percent_, &QRadioButton::toggled, this, [this] { mode_chosen(); });
    connect(keep_ratio_, &QCheckBox::toggled, this, [this] { update_size_line(false); });
}

void CropTab::mode_chosen()
{
    const bool pct = by_percent_->isChecked();
    pct_group_->setEnabled(pct);
    px_group_->setEnabled(!pct);
    keep_ratio_->setEnabled(!pct);
    if (enabled_->isChecked())
        render();
}

// Every branch that rewrites the field returns without rendering. A low edge past its partner
// copies the partner's text, and a low edge of zero or less becomes 0.0001. A high edge over 100
// becomes 100, and one below its partner copies the partner. For example, left 60 with right 40
// sets left to "40". A partner that reads as no number counts as 100 for a low edge and 0 for a
// high one.
void CropTab::percent_edited(int edge)
{
    QLineEdit* e = pct_[edge];
    double v = 0;
    const bool low = edge == Left || edge == Top;
    if (!text_real(e->text(), v)) {
        message(kPositionText);
        e->setText(low ? QStringLiteral("1") : QStringLiteral("100"));
        return;
    }
    QLineEdit* partner = pct_[low ? edge + 2 : edge - 2];
    double other = low ? 100 : 0;
    text_real(partner->text(), other);
    if (low) {
        if (v > other) {
            e->setText(partner->text());
            return;
        }
        if (v <= 0) {
            e->setText(QStringLiteral("0.0001"));
            return;
        }
    } else {
        if (v > 100) {
            e->setText(QStringLiteral("100"));
            return;
        }
        if (v < other) {
            e->setText(partner->text());
            return;
        }
    }
    render_unless_dragging();
}

CropRect CropTab::pixel_rect() const
{
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        text_int(px_[i]->text(), v[i]);
    return CropRect{v[0], v[1], v[2], v[3]};
}

// Checks run in order: a whole number, within the picture extent when one is known, on the right
// side of the partner edge, and not negative. The first failure rewrites the field and returns.
// For example, right typed as -5 with left at 10 fails the partner check and becomes "10". Left
// typed as -5 with right at 100 passes that check and is reset to the last accepted left text.
void CropTab::pixel_edited(int edge)
{
    if (constraining_)
        return;
    QLineEdit* e = px_[edge];
    int v = 0;
    const bool low = edge == Left || edge == Top;
    if (!text_int(e->text(), v)) {
        message(kPixelText);
        e->setText(edge == Left ? accepted_[Left] : QStringLiteral("0"));
        return;
    }
    // A value beyond the picture shown: the same message, and the field keeps
    // its last accepted value.
    const int extent = edge == Left || edge == Right ? pic_w_ : pic_h_;
    if (extent > 0 && v > extent) {
        message(kPixelText);
        e->setText(accepted_[edge]);
        return;
    }
    QLineEdit* partner = px_[low ? edge + 2 : edge - 2];
    int other = 0;
    text_int(partner->text(), other);
    if (low ? v > other : v < other) {
        e->setText(partner->text());
        return;
    }
    if (v < 0) {
        e->setText(edge == Left ? accepted_[Left] : QStringLiteral("0"));
        return;
    }
    const bool constrained = keep_ratio_->isChecked() && !box_moving_;
    if (constrained) {
        const CropRect r = constrain_crop(pixel_rect(), CropEdge(edge), ratio_, pic_w_, pic_h_);
        const int next[4] = {r.left, r.top, r.right, r.bottom};
        // constraining_ makes the three writes below return at once in pixel_edited, so they are
        // neither checked against each other nor rendered one by one.
        constraining_ = true;
        for (int i = 0; i < 4; ++i)
            if (i != edge)
                px_[i]->setText(QString::number(next[i]));
        constraining_ = false;
    }
    // The ratio is kept when the box was constrained or moved, and is recomputed from the new
    // rectangle otherwise.
    update_size_line(constrained || box_moving_);
    render_unless_dragging();
}

void CropTab::update_size_line(bool constrained)
{
    // Besides the size line, this records the current pixel texts in accepted_, which pixel_edited
    // falls back to when a later value is rejected.
    const CropRect r = pixel_rect();
    if (!constrained)
        ratio_ = crop_ratio_of(r);
    size_line_->setText(crop_size_text(r, ratio_));
    for (int i = 0; i < 4; ++i)
        accepted_[i] = px_[i]->text();
}

// Percent spins: a click moves by 0.1 (down to 0.001 at the bottom), a drag by
// one per pixel between 1 and 100; from 50 when the field reads as no number.
void CropTab::percent_spin(SpinButton* spin, QLineEdit* e)
{
    connect(spin, &SpinButton::stepped, e, [this, e](int dir) {
        if (spin_dragging_)
            return;
        double v = 50;
        text_real(e->text(), v);
        if (dir > 0)
            v += 0.1;
        else
            v = v <= 0.11 ? 0.001 : v - 0.1;
        // Rounding to three decimals keeps sums such as 12.3 + 0.1 from carrying stray digits into
        // the text. Stepping down from 0.15 gives 0.05, and the next step gives 0.001.
        e->setText(real_text(std::round(v * 1000) / 1000));
    });
    connect(spin, &SpinButton::dragged, e, [this, e](int d) {
        spin_dragging_ = true;
        double v = 50;
        text_real(e->text(), v);
        e->setText(real_text(std::clamp(v + d, 1.0, 100.0)));
    });
    connect(spin, &SpinButton::dragEnded, this, [this] { spin_dragging_ = false; });
}

// Pixel spins: one pixel per click or per pixel dragged, within the picture.
void CropTab::pixel_spin(SpinButton* spin, QLineEdit* e, bool horizontal)
{
    // The upper bound is the extent minus one, floored at 0. With a 640-pixel width the value
    // stays in 0..639, and with no picture size yet every move gives 0.
    auto move = [this, e, horizontal](int d) {
        int v = 1;
        text_int(e->text(), v);
        const int top = std::max(0, (horizontal ? pic_w_ : pic_h_) - 1);
        e->setText(QString::number(std::clamp(v + d, 0, top)));
    };
    connect(spin, &SpinButton::stepped, e, [this, move](int dir) {
        if (!spin_dragging_)
            move(dir);
    });
    connect(spin, &SpinButton::dragged, e, [this, move](int d) {
        spin_dragging_ = true;
        move(d);
    });
    connect(spin, &SpinButton::dragEnded, this, [this] { spin_dragging_ = false; });
}

CropSettings CropTab::pixel_texts() const
{
    CropSettings c;
    c.px_left = px_[Left]->text();
    c.px_top = px_[Top]->text();
    c.px_right = px_[Right]->text();
    c.px_bottom = px_[Bottom]->text();
    return c;
}

void CropTab::show_pixel_texts(const CropSettings& c)
{
    // The writes skip pixel_edited's checks; update_size_line then recomputes the ratio and
    // records these texts as accepted.
    constraining_ = true;
    px_[Left]->setText(c.px_left);
    px_[Top]->setText(c.px_top);
    px_[Right]->setText(c.px_right);
    px_[Bottom]->setText(c.px_bottom);
    constraining_ = false;
    update_size_line(false);
}

bool CropTab::holds_pixel_defaults() const
{
    return pic_w_ > 0 && pic_h_ > 0 && is_default_pixel_crop(pixel_texts(), pic_w_, pic_h_);
}

void CropTab::set_picture_size(int w, int h)
{
    // This is checked against the previous size before pic_w_ and pic_h_ change, since the default
    // rectangle in question is that picture's.
    const bool defaults = holds_pixel_defaults();
    const bool same = w == pic_w_ && h == pic_h_;
    pic_w_ = w;
    pic_h_ = h;
    // The size is stored even when nothing else changes; an unchanged or non-positive size leaves
    // the fields as they are.
    if (same || w <= 0 || h <= 0)
        return;
    CropSettings c = pixel_texts();
    if (defaults)
        default_pixel_crop(c, w, h);
    else
        fit_pixel_crop(c, w, h);
    show_pixel_texts(c);
}

void CropTab::fit_pixels(int w, int h)
{
    pic_w_ = w;
    pic_h_ = h;
    CropSettings c = pixel_texts();
    fit_pixel_crop(c, w, h);
    show_pixel_texts(c);
}

void CropTab::show_settings(const EditorSettings& all)
{
    const CropSettings& s = all.crop;
    enabled_->setChecked(s.enabled);
    by_percent_->setChecked(s.mode == CropMode::Percent);
    by_pixels_->setChecked(s.mode == CropMode::Pixels);
    const double pct[4] = {s.left, s.top, s.right, s.bottom};
    for (int i = 0; i < 4; ++i)
        pct_[i]->setText(real_text(pct[i]));
    px_[Left]->setText(s.px_left);
    px_[Top]->setText(s.px_top);
    px_[Right]->setText(s.px_right);
    px_[Bottom]->setText(s.px_bottom);
    keep_ratio_->setChecked(s.keep_ratio);
    const bool pct_mode = s.mode == CropMode::Percent;
    // Set here directly because toggled, and so mode_chosen, fires only when a radio's checked
    // state actually changes.
    pct_group_->setEnabled(pct_mode);
    px_group_->setEnabled(!pct_mode);
    keep_ratio_->setEnabled(!pct_mode);
    update_size_line(false);
}

void CropTab::store(EditorSettings& all) const
{
    CropSettings& s = all.crop;
    s.enabled = enabled_->isChecked();
    s.mode = by_percent_->isChecked() ? CropMode::Percent : CropMode::Pixels;
    // Each percent is preset to its full-picture fallback (left 0, top 0, right 100, bottom 100)
    // before its text is parsed over it. Pixel texts are stored as they stand.
    const double fallback[4] = {0, 0, 100, 100};
    double* pct[4] = {&s.left, &s.top, &s.right, &s.bottom};
    for (int i = 0; i < 4; ++i) {
        *pct[i] = fallback[i];
        text_real(pct_[i]->text(), *pct[i]);
    }
    s.px_left = px_[Left]->text();
    s.px_top = px_[Top]->text();
    s.px_right = px_[Right]->text();
    s.px_bottom = px_[Bottom]->text();
    s.keep_ratio = keep_ratio_->isChecked();
}

}  // namespace lumtrex
