/*
 * Builds the picture watermark page and moves its values between the controls and
 * EditorSettings::logo. show_settings fills the controls, and store reads them back with the texts
 * kept as typed; the blend mode is the index of the checked radio mapped through kModes. Edits
 * trigger renders through on_text, and the position triggers them through PositionEdits::moved.
 * Loading, inverting and grid placement are only requested by signals for the owner to carry out.
 * The file names are kept apart from the controls and written back by store.
 */
#include "editor/window/logo_tab.h"

#include "editor/window/form_kit.h"
#include "editor/window/grid_picker.h"
#include "editor/window/picture_box.h"
#include "editor/window/position_edits.h"

#include <QCheckBox>
#include <QLabel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace lumtrex {

namespace {
const char* const kScaleText = "比例只能是数字！";

// The blend modes in the order of `modes_`: the five shown, then the hidden "直接覆盖".
const BlendMode kModes[6] = {BlendMode::Normal, BlendMode::Mask, BlendMode::TopLeftTransparent,
                             BlendMode::Add,    BlendMode::Subtract, BlendMode::Cover};
}  // namespace

LogoTab::LogoTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    // A default-constructed settings object supplies the starting mode, opacity, scales and
    // position.
    const PictureWatermarkSettings d;
    auto* grid = new QVBoxLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    enabled_ = make_check(this, "CheckBox19", QStringLiteral("设置生效"), false);
    grid->addWidget(enabled_);

    auto* boxes = new QHBoxLayout;
    // Builds one group holding a picture box and a "…" button. The button asks for the general
    // reader only for the watermark box, and the box's context menu goes through box_menu.
    auto add_box = [&](PictureBox*& box, const char* name, const char* button, const QString& caption, Box which) {
        auto* g = make_group(this, caption);
        auto* l = new QHBoxLayout(g);
        l->setContentsMargins(4, 2, 4, 4);
        box = new PictureBox(name, g);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box, which](const QPoint& p) { box_menu(which, box->mapToGlobal(p)); });
        auto* b = new QToolButton(g);
        b->setObjectName(QLatin1String(button));
        b->setText(QStringLiteral("…"));
        b->setToolTip(QStringLiteral("从磁盘中选择一个图片"));
        connect(b, &QToolButton::clicked, this, [this, which] { emit loadRequested(which, which == LogoBox); });
        l->addWidget(box, 1);
        l->addWidget(b, 0, Qt::AlignBottom);
        boxes->addWidget(g, 1);
    };
    add_box(logo_box_, "PaintBox2", "SpeedButton3", QStringLiteral("水印图片"), LogoBox);
    add_box(mask_box_, "PaintBox3", "SpeedButton4", QStringLiteral("遮罩(仅遮罩叠加有效）"), MaskBox);
    grid->addLayout(boxes);

    auto* modes = make_group(this, QStringLiteral("叠加方式"));
    auto* ml = new QGridLayout(modes);
    ml->setContentsMargins(6, 2, 6, 4);
    const char* names[6] = {"RadioButton8", "RadioButton7", "RadioButton4", "RadioButton5", "RadioButton6",
                            "RadioButton3"};
    const char* captions[6] = {"正常叠加", "遮罩叠加", "左上角透明", "颜色相加", "颜色相减", "直接覆盖"};
    for (int i = 0; i < 6; ++i) {
        // The radio whose kModes entry equals the default mode starts checked.
        modes_[i] = make_radio(modes, names[i], QString::fromUtf8(captions[i]), kModes[i] == d.mode);
        ml->addWidget(modes_[i], i / 3, i % 3);
        // Only the radio that turns on reacts, so one click runs mode_chosen once rather than also
        // for the radio turning off.
        connect(modes_[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                mode_chosen();
        });
    }
    // The sixth mode is never shown, but show_settings can still check it and store still reads
    // it.
    modes_[5]->setVisible(false);
    grid->addWidget(modes);

    // The slider only writes the edit; rendering is left to the edit's on_text handler.
    opacity_track_ = make_track(this, "TrackBar1", 1, 100, 100);
    opacity_ = make_edit(this, "poweredit", d.opacity, "", 36);
    auto* opacity = new QHBoxLayout;
    opacity->addWidget(make_label(this, QStringLiteral("透明度:")));
    opacity->addWidget(opacity_track_, 1);
    opacity->addWidget(opacity_);
    grid->addLayout(opacity);

    auto* scale = make_group(this, QStringLiteral("比例"));
    auto* sl = new QHBoxLayout(scale);
    sl->setContentsMargins(6, 2, 6, 4);
    scale_x_ = make_edit(scale, "LabeledEdit8", d.scale_x, ".", 46);
    scale_y_ = make_edit(scale, "LabeledEdit9", d.scale_y, ".", 46);
    sl->addWidget(make_label(scale, QStringLiteral("宽:")));
    sl->addWidget(scale_x_);
    sl->addSpacing(10);
    sl->addWidget(make_label(scale, QStringLiteral("高:")));
    sl->addWidget(scale_y_);
    sl->addStretch();
    grid->addWidget(scale);

    // The position edits accept a minus sign and a point besides digits; 25 is the layout number
    // of this page's first grid square.
    pos_ = new PositionEdits("edit_x2", "edit_y2", "UpDown8", "UpDown9", "-.", prompt, this);
    pos_->show_fractions(d.x, d.y);
    auto* picker = new GridPicker(25, this);
    auto* place = new QHBoxLayout;
    place->addWidget(pos_, 1);
    place->addWidget(picker);
    grid->addLayout(place);
    grid->addStretch();

    connect(enabled_, &QCheckBox::toggled, this, [this] { render(); });
    connect(opacity_track_, &QSlider::valueChanged, this, [this](int v) { opacity_->setText(QString::number(v)); });
    on_text(opacity_, [this] { render(); });
    on_text(scale_x_, [this] { scale_check(scale_x_); });
    on_text(scale_y_, [this] { scale_check(scale_y_); });
    connect(pos_, &PositionEdits::moved, this, [this] { render_unless_dragging(); });
    connect(picker, &GridPicker::cellReleased, this, &LogoTab::gridReleased);
}

void LogoTab::box_menu(Box box, const QPoint& global)
{
    QMenu menu(this);
    QAction* load = menu.addAction(QStringLiteral("载入图片"));
    QAction* invert = menu.addAction(QStringLiteral("图片取反"));
    // exec blocks until the menu closes and returns null when nothing was chosen, in which case
    // nothing is emitted.
    QAction* chosen = menu.exec(global);
    if (chosen == load)
        emit loadRequested(box, false);
    else if (chosen == invert)
        emit invertRequested(box);
}

void LogoTab::mode_chosen()
{
    // modes_[2] maps to TopLeftTransparent in kModes, so the opacity controls are disabled while
    // it is checked.
    const bool keyed = modes_[2]->isChecked();  // "左上角透明" has no opacity
    opacity_track_->setEnabled(!keyed);
    opacity_->setEnabled(!keyed);
    render();
}

void LogoTab::scale_check(QLineEdit* e)
{
    double v = 0;
    // Unreadable text shows a warning and is replaced by 1.
    if (!text_real(e->text(), v)) {
        message(kScaleText);
        e->setText(QStringLiteral("1"));
        return;
    }
    // A readable value outside 0 to 5 is replaced by 1 without a message: 7 becomes 1, while 0 and
    // 5 pass and render.
    if (v < 0 || v > 5) {
        e->setText(QStringLiteral("1"));
        return;
    }
    render();
}

void LogoTab::show_pictures(const Bitmap& logo, const Bitmap& mask)
{
    logo_box_->set_picture(logo);
    mask_box_->set_picture(mask);
}

void LogoTab::set_files(const QString& logo, const QString& mask)
{
    logo_file_ = logo;
    mask_file_ = mask;
}

void LogoTab::show_settings(const EditorSettings& all)
{
    const PictureWatermarkSettings& s = all.logo;
    enabled_->setChecked(s.enabled);
    // Checking a radio unchecks its siblings in the group; if no entry matches, the previous
    // choice stays.
    for (int i = 0; i < 6; ++i)
        if (kModes[i] == s.mode)
            modes_[i]->setChecked(true);
    // Set directly because checking a radio that is already checked emits no toggled signal, so
    // mode_chosen would not run.
    const bool keyed = s.mode == BlendMode::TopLeftTransparent;
    opacity_track_->setEnabled(!keyed);
    opacity_->setEnabled(!keyed);
    // Setting the slider writes its number into the edit, so the stored text is written after it
    // and is what stays shown. For example, "50.5" cannot be read as an int and leaves the slider
    // at 100.
    int o = 100;
    text_int(s.opacity, o);
    opacity_track_->setValue(o);
    opacity_->setText(s.opacity);
    scale_x_->setText(s.scale_x);
    scale_y_->setText(s.scale_y);
    pos_->show_fractions(s.x, s.y);
    logo_file_ = s.logo_file;
    mask_file_ = s.mask_file;
}

void LogoTab::store(EditorSettings& all) const
{
    PictureWatermarkSettings& s = all.logo;
    s.enabled = enabled_->isChecked();
    // If no radio is checked, s.mode keeps its previous value.
    for (int i = 0; i < 6; ++i)
        if (modes_[i]->isChecked())
            s.mode = kModes[i];
    s.opacity = opacity_->text();
    s.scale_x = scale_x_->text();
    s.scale_y = scale_y_->text();
    // Positions are stored as fractions, not as the percent texts shown.
    s.x = pos_->x();
    s.y = pos_->y();
    s.logo_file = logo_file_;
    s.mask_file = mask_file_;
}

}  // namespace lumtrex
