/*
 * Builds the date-stamp page and maps it to and from DateStampSettings. Changes to how the stamp
 * looks (styles, font, colours, shadow, transparency, position) call render. Changes to what the
 * text is made of (photo or uniform time, date and time parts, format) emit composeRequested,
 * except while loading(). The memo previews the stamp: style_memo copies the chosen face and
 * styles onto its font, and sync_memo_colours gives it the text and background colours.
 */
#include "editor/window/date_tab.h"

#include "editor/date_text.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace lumtrex {

namespace {
// Turns an Rgb into a QColor for the memo palette.
QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

DateTab::DateTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    // Default settings supply the starting format, font size, colours, shadow offset, weight and
    // position.
    const EditorSettings d;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);

    enabled_ = make_check(this, "CheckBox1", QStringLiteral("设置生效"), false);
    photo_time_ = make_radio(this, "RadioButton1", QStringLiteral("拍照时间"), true);
    uniform_time_ = make_radio(this, "RadioButton2", QStringLiteral("统一时间"), false);
    auto* top = new QHBoxLayout;
    top->addWidget(enabled_);
    top->addSpacing(12);
    top->addWidget(photo_time_);
    top->addWidget(uniform_time_);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 4);

    with_date_ = make_check(this, "CheckBox5", QStringLiteral("日期："), true);
    with_time_ = make_check(this, "CheckBox6", QStringLiteral("时间"), true);
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("ComboBox1"));
    format_->setEditable(true);
    format_->addItems(stamp_date_formats());
    format_->setCurrentText(d.date.date_format);
    auto* fmt = new QHBoxLayout;
    fmt->addWidget(with_date_);
    fmt->addWidget(with_time_);
    fmt->addSpacing(8);
    fmt->addWidget(make_label(this, QStringLiteral("格式:")));
    fmt->addWidget(format_, 1);
    grid->addLayout(fmt, 1, 0, 1, 4);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFixedHeight(54);
    grid->addWidget(memo_, 2, 0, 1, 4);

    font_list_ = new QComboBox(this);
    font_list_->setObjectName(QStringLiteral("font_list"));
    font_list_->addItems(screen_font_names());
    font_list_->setCurrentText(default_face());
    font_size_ = make_edit(this, "font_size", d.date.font_size);
    auto* up1 = new SpinButton("UpDown1", this);
    bind_int_spin(up1, font_size_, int(kDateFontSize.fallback), 1, 1000000);
    auto* font = new QHBoxLayout;
    font->addWidget(make_label(this, QStringLiteral("字体:")));
    font->addWidget(font_list_, 1);
    font->addWidget(make_label(this, QStringLiteral("尺寸:")));
    font->addWidget(font_size_);
    font->addWidget(up1);
    grid->addLayout(font, 3, 0, 1, 4);

    bold_ = make_check(this, "CheckBox2", QStringLiteral("加粗"), false);
    italic_ = make_check(this, "CheckBox3", QStringLiteral("倾斜"), false);
    underline_ = make_check(this, "CheckBox4", QStringLiteral("下划线"), false);
    auto* style = new QHBoxLayout;
    style->addWidget(bold_);
    style->addWidget(italic_);
    style->addWidget(underline_);
    style->addStretch();
    grid->addLayout(style, 4, 0, 1, 4);

    text_colour_ = new ColourSwatch("Shape1", d.date.text_colour, prompt, this);
    back_colour_ = new ColourSwatch("Shape11", d.date.back_colour, prompt, this);
    transparent_ = make_check(this, "CheckBox7", QStringLiteral("背景透明"), true);
    auto* colours = new QHBoxLayout;
    colours->addWidget(make_label(this, QStringLiteral("文字颜色:")));
    colours->addWidget(text_colour_);
    colours->addSpacing(8);
    colours->addWidget(make_label(this, QStringLiteral("背景颜色:")));
    colours->addWidget(back_colour_);
    colours->addSpacing(8);
    colours->addWidget(transparent_);
    colours->addStretch();
    grid->addLayout(colours, 5, 0, 1, 4);

    shadow_ = make_check(this, "CheckBox13", QStringLiteral("阴影"), true);
    shadow_offset_ = make_edit(this, "Edit1", d.date.shadow_offset, "", 36);
    semi_ = make_check(this, "CheckBox15", QStringLiteral("文字透明"), false);
    auto* effects = new QHBoxLayout;
    effects->addWidget(shadow_);
    effects->addWidget(shadow_offset_);
    effects->addSpacing(12);
    effects->addWidget(semi_);
    effects->addStretch();
    grid->addLayout(effects, 6, 0, 1, 4);

    weight_track_ = make_track(this, "TrackBar8", 1, 100, 50);
    weight_ = make_edit(this, "LabeledEdit5", d.date.weight, "", 36);
    // The transparency track and its edit stay disabled until the text-transparency box is
    // checked; the track runs from 1 to 100 and starts at 50.
    weight_track_->setEnabled(false);
    weight_->setEnabled(false);
    auto* weight = new QHBoxLayout;
    weight->addWidget(make_label(this, QStringLiteral("透明度:")));
    weight->addWidget(weight_track_, 1);
    weight->addWidget(weight_);
    grid->addLayout(weight, 7, 0, 1, 4);

    pos_ = new PositionEdits("Edit_x", "Edit_y", "UpDown2", "UpDown3", "-.", prompt, this);
    pos_->show_fractions(d.date.x, d.date.y);
    auto* picker = new GridPicker(2, this);
    auto* place = new QHBoxLayout;
    place->addWidget(pos_, 1);
    place->addWidget(picker);
    grid->addLayout(place, 8, 0, 1, 4);
    // Row 9 takes the spare height so the rows above stay packed at the top.
    grid->setRowStretch(9, 1);

    // Handlers.
    for (QCheckBox* c : {enabled_, transparent_})
        connect(c, &QCheckBox::toggled, this, [this] { render(); });
    // Style changes restyle the memo before rendering, so the preview follows each box.
    for (QCheckBox* c : {bold_, italic_, underline_})
        connect(c, &QCheckBox::toggled, this, [this] {
            style_memo();
            render();
        });
    connect(shadow_, &QCheckBox::toggled, this, [this](bool on) {
        shadow_offset_->setEnabled(on);
        render();
    });
    connect(semi_, &QCheckBox::toggled, this, [this](bool on) {
        weight_track_->setEnabled(on);
        weight_->setEnabled(on);
        render();
    });
    // toggled fires for the button being cleared as well as the one being checked. Only the
    // checked one emits, so a switch requests one compose.
    for (QRadioButton* r : {photo_time_, uniform_time_})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !loading())
                emit composeRequested();
        });
    // Not while loading(), so filling the page from settings does not ask for a compose per field.
    for (QCheckBox* c : {with_date_, with_time_})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading())
                emit composeRequested();
        });
    connect(format_, &QComboBox::currentTextChanged, this, [this] {
        if (!loading())
            emit composeRequested();
    });
    connect(font_list_, &QComboBox::currentTextChanged, this, [this] {
        style_memo();
        render();
    });
    on_text(font_size_, [this] { render(); });
    on_text(shadow_offset_, [this] { render(); });
    // The track only writes the edit, and the edit's own handler renders. Typing in the edit does
    // not move the track.
    connect(weight_track_, &QSlider::valueChanged, this, [this](int v) { weight_->setText(QString::number(v)); });
    on_text(weight_, [this] { render(); });
    connect(text_colour_, &ColourSwatch::colourChanged, this, [this] {
        sync_memo_colours();
        render();
    });
    connect(back_colour_, &ColourSwatch::colourChanged, this, [this] {
        sync_memo_colours();
        render();
    });
    // Position edits re-render unless a drag is in progress.
    connect(pos_, &PositionEdits::moved, this, [this] { render_unless_dragging(); });
    // The picker's released cell is passed on unchanged as gridReleased.
    connect(picker, &GridPicker::cellReleased, this, &DateTab::gridReleased);
    // Called once directly because the handlers above fire only on changes, so otherwise the memo
    // would not show the starting colours and font.
    sync_memo_colours();
    style_memo();
}

bool DateTab::follows_photo_time() const { return photo_time_->isChecked(); }
QString DateTab::date_format() const { return format_->currentText(); }
bool DateTab::with_date() const { return with_date_->isChecked(); }
bool DateTab::with_time() const { return with_time_->isChecked(); }

void DateTab::set_date_format(const QString& f)
{
    // Blocks currentTextChanged so that setting the format from code emits no composeRequested.
    const QSignalBlocker block(format_);
    format_->setCurrentText(f);
}

void DateTab::sync_memo_colours()
{
    QPalette p = memo_->palette();
    // The memo shows the stamp text colour on the stamp background colour.
    p.setColor(QPalette::Text, qcolour(text_colour_->colour()));
    p.setColor(QPalette::Base, qcolour(back_colour_->colour()));
    memo_->setPalette(p);
}

void DateTab::set_memo_font(const QString& face, int points)
{
    QFont f = memo_->font();
    // An empty face or a size of zero or less leaves that part of the font as it is. style_memo
    // resets the family from font_list_, so a face given here holds only until its next call.
    if (!face.isEmpty())
        f.setFamily(face);
    if (points > 0)
        f.setPointSize(points);
    memo_->setFont(f);
}

void DateTab::style_memo()
{
    QFont f = memo_->font();
    // Only the family and the three styles are set; the point size stays as set_memo_font or the
    // memo left it.
    f.setFamily(font_list_->currentText());
    f.setBold(bold_->isChecked());
    f.setItalic(italic_->isChecked());
    f.setUnderline(underline_->isChecked());
    memo_->setFont(f);
}

void DateTab::show_settings(const EditorSettings& all)
{
    const DateStampSettings& s = all.date;
    enabled_->setChecked(s.enabled);
    photo_time_->setChecked(s.follow_photo_time);
    uniform_time_->setChecked(!s.follow_photo_time);
    with_date_->setChecked(s.with_date);
    with_time_->setChecked(s.with_time);
    // The combo is editable, so a saved format missing from its list still shows as saved.
    format_->setCurrentText(s.date_format);
    memo_->setPlainText(s.text);
    font_list_->setCurrentText(resolve_face(s.font_face));
    font_size_->setText(s.font_size);
    bold_->setChecked(s.bold);
    italic_->setChecked(s.italic);
    underline_->setChecked(s.underline);
    text_colour_->set_colour(s.text_colour);
    back_colour_->set_colour(s.back_colour);
    transparent_->setChecked(s.transparent_back);
    shadow_->setChecked(s.shadow);
    shadow_offset_->setText(s.shadow_offset);
    semi_->setChecked(s.semi_transparent);
    weight_->setText(s.weight);
    int w = 50;
    text_int(s.weight, w);
    weight_track_->setValue(w);
    // Written again because setting the track may have rewritten weight_ through valueChanged as a
    // plain number: a saved "050" would otherwise show as "50".
    weight_->setText(s.weight);
    pos_->show_fractions(s.x, s.y);
    // Refreshes the memo for the loaded values, as at construction.
    sync_memo_colours();
    style_memo();
}

void DateTab::store(EditorSettings& all) const
{
    DateStampSettings& s = all.date;
    s.enabled = enabled_->isChecked();
    s.follow_photo_time = photo_time_->isChecked();
    s.with_date = with_date_->isChecked();
    s.with_time = with_time_->isChecked();
    s.date_format = format_->currentText();
    s.text = memo_->toPlainText();
    s.font_face = font_list_->currentText();
    // Font size, shadow offset and weight are stored as the texts in their fields, without
    // parsing.
    s.font_size = font_size_->text();
    s.bold = bold_->isChecked();
    s.italic = italic_->isChecked();
    s.underline = underline_->isChecked();
    s.text_colour = text_colour_->colour();
    s.back_colour = back_colour_->colour();
    s.transparent_back = transparent_->isChecked();
    s.shadow = shadow_->isChecked();
    s.shadow_offset = shadow_offset_->text();
    s.semi_transparent = semi_->isChecked();
    s.weight = weight_->text();
    s.x = pos_->x();
    s.y = pos_->y();
}

}  // namespace lumtrex
