/*
 * Builds the text watermark page and keeps it in step with TextWatermarkSettings. The constructor
 * lays out the controls with a default TextWatermarkSettings' values, then connects them so each
 * change asks for a render, the size edits after a number check. show_settings and store move the
 * same fields in opposite directions, keeping numbers as the edits' raw text. The memo doubles as
 * a sample whose font and colours follow the font list, style boxes and text and back swatches.
 */
#include "editor/window/text_tab.h"

#include "editor/text_font.h"
#include "editor/window/colour_swatch.h"
#include "editor/window/font_names.h"
#include "editor/window/form_kit.h"
#include "editor/window/grid_picker.h"
#include "editor/window/position_edits.h"
#include "editor/window/spin_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

namespace lumtrex {

namespace {
// Messages int_check shows when an edit's text does not read as an integer.
const char* const kFontSizeText = "字体大小只能是数字！";
const char* const kLineStepText = "行距大小只能是数字！";
}  // namespace

TextTab::TextTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    // Supplies the starting text, numbers and colours shown until settings are loaded.
    const TextWatermarkSettings d;
    auto* grid = new QVBoxLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);

    // Starts unchecked; transparent_, shadow_ and letters_ below start checked, the other boxes
    // unchecked.
    enabled_ = make_check(this, "CheckBox12", QStringLiteral("设置生效"), false);
    grid->addWidget(enabled_);
    memo_ = new QPlainTextEdit(d.text, this);
    memo_->setObjectName(QStringLiteral("Memo2"));
    memo_->setFixedHeight(54);
    grid->addWidget(memo_);

    font_list1_ = new QComboBox(this);
    font_list1_->setObjectName(QStringLiteral("font_list1"));
    font_list1_->addItems(screen_font_names());
    // Until settings are loaded the list shows default_face(); show_settings picks the entry
    // through resolve_face.
    font_list1_->setCurrentText(default_face());
    auto* font = new QHBoxLayout;
    font->addWidget(make_label(this, QStringLiteral("字体:")));
    font->addWidget(font_list1_, 1);
    grid->addLayout(font);

    width_ = make_edit(this, "font_size1", d.char_width, "", 40);
    height_ = make_edit(this, "font_size2", d.char_height, "", 40);
    line_step_ = make_edit(this, "LabeledEdit1", d.line_step, "", 40);
    angle_ = make_edit(this, "font_ang", d.rotation, "", 40);
    auto* up4 = new SpinButton("UpDown4", this);
    auto* up10 = new SpinButton("UpDown10", this);
    auto* up7 = new SpinButton("UpDown7", this);
    auto* up11 = new SpinButton("UpDown11", this);
    // A click or drag writes the new number into the edit; that program-written text commits at
    // once, running the edit's int_check handler. Width, height and line step fall back to 35
    // within 1..1000000; e.g. an empty width edit stepped up becomes 36.
    bind_int_spin(up4, width_, 35, 1, 1000000);
    bind_int_spin(up10, height_, 35, 1, 1000000);
    bind_int_spin(up7, line_step_, 35, 1, 1000000);
    // The angle alone may go negative, down to -1000, and falls back to 0.
    bind_int_spin(up11, angle_, 0, -1000, 1000000);
    auto* sizes = new QGridLayout;
    sizes->setHorizontalSpacing(3);
    sizes->addWidget(make_label(this, QStringLiteral("宽度:")), 0, 0);
    sizes->addWidget(width_, 0, 1);
    sizes->addWidget(up4, 0, 2);
    sizes->addWidget(make_label(this, QStringLiteral("高度:")), 0, 3);
    sizes->addWidget(height_, 0, 4);
    sizes->addWidget(up10, 0, 5);
    sizes->addWidget(make_label(this, QStringLiteral("行距:")), 1, 0);
    sizes->addWidget(line_step_, 1, 1);
    sizes->addWidget(up7, 1, 2);
    sizes->addWidget(make_label(this, QStringLiteral("旋转:")), 1, 3);
    sizes->addWidget(angle_, 1, 4);
    sizes->addWidget(up11, 1, 5);
    sizes->setColumnStretch(6, 1);
    grid->addLayout(sizes);

    bold_ = make_check(this, "CheckBox16", QStringLiteral("加粗"), false);
    italic_ = make_check(this, "CheckBox9", QStringLiteral("倾斜"), false);
    underline_ = make_check(this, "CheckBox8", QStringLiteral("下划线"), false);
    vertical_ = make_check(this, "CheckBox10", QStringLiteral("文字竖排"), false);
    auto* style = new QHBoxLayout;
    for (QCheckBox* c : {bold_, italic_, underline_, vertical_})
        style->addWidget(c);
    style->addStretch();
    grid->addLayout(style);

    text_colour_ = new ColourSwatch("Shape12", d.text_colour, prompt, this);
    back_colour_ = new ColourSwatch("Shape13", d.back_colour, prompt, this);
    transparent_ = make_check(this, "CheckBox11", QStringLiteral("背景透明"), true);
    auto* colours = new QHBoxLayout;
    colours->addWidget(make_label(this, QStringLiteral("文字颜色:")));
    colours->addWidget(text_colour_);
    colours->addSpacing(6);
    colours->addWidget(make_label(this, QStringLiteral("背景颜色:")));
    colours->addWidget(back_colour_);
    colours->addSpacing(6);
    colours->addWidget(transparent_);
    colours->addStretch();
    grid->addLayout(colours);

    shadow_ = make_check(this, "CheckBox14", QStringLiteral("阴影"), true);
    shadow_colour_ = new ColourSwatch("Shape43", d.shadow_colour, prompt, this);
    letters_ = make_check(this, "CheckBox30", QString(), true);
    shadow_label_ = make_label(this, QStringLiteral("阴影距离:"), "Label_shadow");
    shadow_distance_ = make_edit(this, "Edit2", d.shadow_distance, "", 36);
    auto* shadow = new QHBoxLayout;
    shadow->addWidget(shadow_);
    shadow->addWidget(shadow_colour_);
    shadow->addWidget(letters_);
    shadow->addSpacing(6);
    shadow->addWidget(shadow_label_);
    shadow->addWidget(shadow_distance_);
    shadow->addStretch();
    grid->addLayout(shadow);

    glow_ = make_check(this, "CheckBox29", QStringLiteral("发光"), false);
    glow_colour_ = new ColourSwatch("Shape49", d.glow_colour, prompt, this);
    glow_label_ = make_label(this, QStringLiteral("发光程度:"), "Label_glow");
    glow_level_ = make_edit(this, "Edit11", d.glow_level, "", 36);
    spread_ = make_edit(this, "Edit10", d.glow_spread, "", 36);
    // Glow starts unchecked, so its level edit and label start disabled while the shadow ones stay
    // enabled; spread_ is never disabled.
    glow_label_->setEnabled(false);
    glow_level_->setEnabled(false);
    auto* glow = new QHBoxLayout;
    glow->addWidget(glow_);
    glow->addWidget(glow_colour_);
    glow->addSpacing(6);
    glow->addWidget(glow_label_);
    glow->addWidget(glow_level_);
    glow->addSpacing(6);
    glow->addWidget(make_label(this, QStringLiteral("扩散:")));
    glow->addWidget(spread_);
    glow->addStretch();
    grid->addLayout(glow);

    // Slider range 1..100, starting at 100; it drives the opacity edit, but typing in the edit
    // does not move it.
    opacity_track_ = make_track(this, "TrackBar9", 1, 100, 100);
    opacity_ = make_edit(this, "LabeledEdit7", d.opacity, "", 36);
    auto* opacity = new QHBoxLayout;
    opacity->addWidget(make_label(this, QStringLiteral("不透明度:")));
    opacity->addWidget(opacity_track_, 1);
    opacity->addWidget(opacity_);
    grid->addLayout(opacity);

    pos_ = new PositionEdits("edit_x1", "edit_y1", "UpDown5", "UpDown6", ".", prompt, this);
    pos_->show_fractions(d.x, d.y);
    auto* picker = new GridPicker(14, this);
    auto* place = new QHBoxLayout;
    place->addWidget(pos_, 1);
    place->addWidget(picker);
    grid->addLayout(place);
    grid->addStretch();

    // Handlers.
    for (QCheckBox* c : {enabled_, vertical_, transparent_, letters_})
        connect(c, &QCheckBox::toggled, this, [this] { render(); });
    // These also restyle the memo so it previews bold, italic and underline.
    for (QCheckBox* c : {bold_, italic_, underline_})
        connect(c, &QCheckBox::toggled, this, [this] {
            style_memo();
            render();
        });
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { render(); });
    connect(font_list1_, &QComboBox::currentTextChanged, this, [this] {
        style_memo();
        render();
    });
    // clicked is not emitted by setChecked, so show_settings and shadow_or_glow never re-enter
    // here. Checking shadow clears glow; unchecking it leaves glow as it was.
    connect(shadow_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            shadow_or_glow(false);
        render();
    });
    // Checking glow clears shadow and swaps the enabled edits; unchecking it only disables the
    // level edit and its label, leaving shadow unchecked.
    connect(glow_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            shadow_or_glow(true);
        else {
            glow_label_->setEnabled(false);
            glow_level_->setEnabled(false);
        }
        render();
    });
    // A size that is not an integer is reported and replaced with 35; a valid one renders.
    on_text(width_, [this] { int_check(width_, kFontSizeText, "35"); });
    on_text(height_, [this] { int_check(height_, kFontSizeText, "35"); });
    on_text(angle_, [this] { int_check(angle_, kFontSizeText, "35"); });
    on_text(line_step_, [this] { int_check(line_step_, kLineStepText, "35"); });
    for (QLineEdit* e : {shadow_distance_, glow_level_, spread_})
        on_text(e, [this] { render(); });
    // The slider writes its value as text; that program-written text commits at once and the
    // opacity_ handler renders.
    connect(opacity_track_, &QSlider::valueChanged, this, [this](int v) { opacity_->setText(QString::number(v)); });
    on_text(opacity_, [this] { render(); });
    // Only the text and back colours show in the memo, but every swatch resyncs it before
    // rendering.
    for (ColourSwatch* s : {text_colour_, back_colour_, shadow_colour_, glow_colour_})
        connect(s, &ColourSwatch::colourChanged, this, [this] {
            sync_memo_colours();
            render();
        });
    // Routed through render_unless_dragging so a preview drag, which renders itself, does not also
    // render from here.
    connect(pos_, &PositionEdits::moved, this, [this] { render_unless_dragging(); });
    // Forwards the picker's released cell as this page's own gridReleased signal.
    connect(picker, &GridPicker::cellReleased, this, &TextTab::gridReleased);
    sync_memo_colours();
    style_memo();
}

void TextTab::int_check(QLineEdit* e, const char* text, const char* replacement)
{
    // Only whether the text reads as an integer matters; the value left in v is not used.
    int v = 0;
    if (!text_int(e->text(), v)) {
        message(text);
        e->setText(QString::fromLatin1(replacement));  // renders through this handler again
        return;
    }
    render();
}

// Shadow and glow exclude each other.
void TextTab::shadow_or_glow(bool glow)
{
    // setChecked does not emit clicked, so these do not loop back into the shadow and glow
    // handlers.
    shadow_->setChecked(!glow);
    glow_->setChecked(glow);
    shadow_label_->setEnabled(!glow);
    shadow_distance_->setEnabled(!glow);
    glow_label_->setEnabled(glow);
    glow_level_->setEnabled(glow);
}

void TextTab::set_memo_font_size(int points)
{
    // A size of zero or less leaves the memo's point size as it was.
    QFont f = memo_->font();
    if (points > 0)
        f.setPointSize(points);
    memo_->setFont(f);
}

void TextTab::sync_memo_colours()
{
    // Text colour becomes the memo's text, back colour its base; the transparency box is not
    // shown.
    QPalette p = memo_->palette();
    const Rgb t = text_colour_->colour(), b = back_colour_->colour();
    p.setColor(QPalette::Text, QColor(t.r, t.g, t.b));
    p.setColor(QPalette::Base, QColor(b.r, b.g, b.b));
    memo_->setPalette(p);
}

void TextTab::style_memo()
{
    QFont f = memo_->font();
    f.setFamily(font_list1_->currentText());
    f.setBold(bold_->isChecked());
    f.setItalic(italic_->isChecked());
    f.setUnderline(underline_->isChecked());
    memo_->setFont(f);
}

void TextTab::show_settings(const EditorSettings& all)
{
    // Runs from load() with loading set, so the render() calls the setters trigger do nothing,
    // while the style handlers still restyle the memo.
    const TextWatermarkSettings& s = all.text;
    enabled_->setChecked(s.enabled);
    memo_->setPlainText(s.text);
    font_list1_->setCurrentText(resolve_face(s.font_face));
    width_->setText(s.char_width);
    height_->setText(s.char_height);
    line_step_->setText(s.line_step);
    angle_->setText(s.rotation);
    bold_->setChecked(s.bold);
    italic_->setChecked(s.italic);
    underline_->setChecked(s.underline);
    vertical_->setChecked(s.vertical);
    text_colour_->set_colour(s.text_colour);
    back_colour_->set_colour(s.back_colour);
    transparent_->setChecked(s.transparent_back);
    shadow_colour_->set_colour(s.shadow_colour);
    shadow_distance_->setText(s.shadow_distance);
    glow_colour_->set_colour(s.glow_colour);
    glow_level_->setText(s.glow_level);
    spread_->setText(s.glow_spread);
    // The enabled states follow s.glow alone, since setChecked fires none of the clicked handlers
    // that manage them.
    shadow_->setChecked(s.shadow);
    glow_->setChecked(s.glow);
    shadow_label_->setEnabled(!s.glow);
    shadow_distance_->setEnabled(!s.glow);
    glow_label_->setEnabled(s.glow);
    glow_level_->setEnabled(s.glow);
    letters_->setChecked(s.draw_letters);
    // Stays 100 when the stored opacity reads as no number, and the slider clamps to 1..100; the
    // stored text is written after the slider, so stored 150 shows the slider at 100 and the edit
    // at 150.
    int o = 100;
    text_int(s.opacity, o);
    opacity_track_->setValue(o);
    opacity_->setText(s.opacity);
    pos_->show_fractions(s.x, s.y);
    // The memo is recoloured and restyled at the end, whichever signals the setters emitted.
    sync_memo_colours();
    style_memo();
}

void TextTab::store(EditorSettings& all) const
{
    // Numbers are stored as the edits' raw text, valid or not, and the face as the list's current
    // entry, possibly the resolved face rather than the loaded one.
    TextWatermarkSettings& s = all.text;
    s.enabled = enabled_->isChecked();
    s.text = memo_->toPlainText();
    s.font_face = font_list1_->currentText();
    s.char_width = width_->text();
    s.char_height = height_->text();
    s.line_step = line_step_->text();
    s.rotation = angle_->text();
    s.bold = bold_->isChecked();
    s.italic = italic_->isChecked();
    s.underline = underline_->isChecked();
    s.vertical = vertical_->isChecked();
    s.text_colour = text_colour_->colour();
    s.back_colour = back_colour_->colour();
    s.transparent_back = transparent_->isChecked();
    s.shadow = shadow_->isChecked();
    s.shadow_colour = shadow_colour_->colour();
    s.shadow_distance = shadow_distance_->text();
    s.glow = glow_->isChecked();
    s.glow_colour = glow_colour_->colour();
    s.glow_level = glow_level_->text();
    s.glow_spread = spread_->text();
    s.draw_letters = letters_->isChecked();
    s.opacity = opacity_->text();
    s.x = pos_->x();
    s.y = pos_->y();
}

}  // namespace lumtrex
