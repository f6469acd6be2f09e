/*
 * Builds the border settings page: a line border group with thickness, margin and four colour
 * swatches, and a pattern frame group with a frame list, a refresh button, an offset, a background
 * colour and an opacity field, each group with its own enable box. Changes to fields and swatches
 * re-render the preview, but integer fields holding unreadable text are reset to a default
 * instead. Checking the frame box or picking another list entry emits frameChosen rather than
 * rendering, so the window can load the frame. When that load fails, frame_off unchecks the box
 * silently. show_settings and store copy between the widgets and BorderSettings field by field.
 */
#include "editor/window/border_tab.h"

#include "editor/pattern_frame.h"
#include "editor/window/colour_swatch.h"
#include "editor/window/form_kit.h"
#include "editor/window/key_filter.h"
#include "editor/window/spin_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

namespace lumtrex {

BorderTab::BorderTab(Prompt& prompt, QWidget* parent) : SettingsTab(prompt, parent)
{
    // A default BorderSettings supplies the starting texts and colours, so a new page shows the
    // same values as an untouched settings struct.
    const BorderSettings d;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    line_on_ = make_check(this, "CheckBox27", QStringLiteral("线条边框生效"), false);
    outer->addWidget(line_on_);
    auto* line = make_group(this, QStringLiteral("线条边框"));
    auto* ll = new QGridLayout(line);
    ll->setContentsMargins(6, 4, 6, 4);
    ll->setHorizontalSpacing(3);
    thickness_ = make_edit(line, "LabeledEdit16", d.thickness, "-", 40);
    margin_ = make_edit(line, "LabeledEdit17", d.margin, "-", 40);
    auto* up20 = new SpinButton("UpDown20", line);
    auto* up21 = new SpinButton("UpDown21", line);
    bind_int_spin(up20, thickness_, 8, 1, INT_MAX, false);
    bind_int_spin(up21, margin_, 0, INT_MIN + 1, INT_MAX, false);
    ll->addWidget(make_label(line, QStringLiteral("粗细:")), 0, 0);
    ll->addWidget(thickness_, 0, 1);
    ll->addWidget(up20, 0, 2);
    ll->addWidget(make_label(line, QStringLiteral("边距离:")), 0, 3);
    ll->addWidget(margin_, 0, 4);
    ll->addWidget(up21, 0, 5);
    // The three arrays are read in parallel: entry i gives colours_[i] its object name, caption
    // and default, in the order colour 1, 2, 3, background that show_settings and store also use.
    const char* names[4] = {"Shape46", "Shape45", "Shape44", "Shape47"};
    const char* captions[4] = {"颜色1:", "颜色2:", "颜色3:", "背景颜色:"};
    const Rgb defaults[4] = {d.colour1, d.colour2, d.colour3, d.line_background};
    auto* swatches = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        colours_[i] = new ColourSwatch(names[i], defaults[i], prompt, line);
        swatches->addWidget(make_label(line, QString::fromUtf8(captions[i])));
        swatches->addWidget(colours_[i]);
        swatches->addSpacing(4);
        // The lambda captures only this, so one handler serves every swatch and needs no index.
        connect(colours_[i], &ColourSwatch::colourChanged, this, [this] { render(); });
    }
    swatches->addStretch();
    // The swatch row spans all seven grid columns under the fields; stretching column 6 keeps the
    // fields packed to the left.
    ll->addLayout(swatches, 1, 0, 1, 7);
    ll->setColumnStretch(6, 1);
    outer->addWidget(line);

    frame_on_ = make_check(this, "CheckBox26", QStringLiteral("图案边框生效"), false);
    outer->addWidget(frame_on_);
    auto* frame = make_group(this, QStringLiteral("图案边框"));
    auto* fl = new QGridLayout(frame);
    fl->setContentsMargins(6, 4, 6, 4);
    fl->setHorizontalSpacing(3);
    frames_ = new QComboBox(frame);
    frames_->setObjectName(QStringLiteral("ComboBox2"));
    frames_->setEditable(true);
    frames_->lineEdit()->setReadOnly(true);  // typing into the list is blocked
    frames_->lineEdit()->installEventFilter(new KeyFilter(QString(), frames_));
    auto* refresh = new QPushButton(QStringLiteral("刷新"), frame);
    refresh->setAutoDefault(false);  // Enter in a field of the window never refreshes the list
    refresh->setObjectName(QStringLiteral("Button1"));
    fl->addWidget(make_label(frame, QStringLiteral("从列表中选择图案:")), 0, 0, 1, 3);
    fl->addWidget(frames_, 1, 0, 1, 2);
    fl->addWidget(refresh, 1, 2);
    auto* offset = make_group(frame, QStringLiteral("原图偏移"));
    auto* ol = new QHBoxLayout(offset);
    ol->setContentsMargins(6, 2, 6, 4);
    ol->setSpacing(3);
    left_ = make_edit(offset, "LabeledEdit18", d.frame_left, "-", 40);
    top_ = make_edit(offset, "LabeledEdit19", d.frame_top, "-", 40);
    auto* up22 = new SpinButton("UpDown22", offset);
    auto* up23 = new SpinButton("UpDown23", offset);
    bind_int_spin(up22, left_, 0, INT_MIN + 1, INT_MAX, false);
    bind_int_spin(up23, top_, 0, INT_MIN + 1, INT_MAX, false);
    ol->addWidget(make_label(offset, QStringLiteral("左:")));
    ol->addWidget(left_);
    ol->addWidget(up22);
    ol->addSpacing(6);
    ol->addWidget(make_label(offset, QStringLiteral("顶:")));
    ol->addWidget(top_);
    ol->addWidget(up23);
    ol->addStretch();
    fl->addWidget(offset, 2, 0, 1, 3);
    frame_back_ = new ColourSwatch("Shape48", d.frame_background, prompt, frame);
    opacity_ = make_edit(frame, "LabeledEdit20", d.frame_opacity, "", 40);
    auto* last = new QHBoxLayout;
    last->addWidget(make_label(frame, QStringLiteral("背景颜色:")));
    last->addWidget(frame_back_);
    last->addSpacing(10);
    last->addWidget(make_label(frame, QStringLiteral("边框不透明度:")));
    last->addWidget(opacity_);
    last->addStretch();
    fl->addLayout(last, 3, 0, 1, 3);
    fl->setColumnStretch(1, 1);
    outer->addWidget(frame);
    outer->addWidget(make_label(this, QStringLiteral("更多精美图案边框请到软件官方网站下载!")));
    outer->addStretch();

    // toggled also fires for setChecked, so loading settings reaches render too.
    connect(line_on_, &QCheckBox::toggled, this, [this] { render(); });
    // Each integer field falls back to its own default text when it cannot be read as an integer;
    // readable text renders.
    on_text(thickness_, [this] { int_or(thickness_, "8"); });
    on_text(margin_, [this] { int_or(margin_, "0"); });
    on_text(left_, [this] { int_or(left_, "0"); });
    on_text(top_, [this] { int_or(top_, "0"); });
    on_text(opacity_, [this] { render(); });
    connect(frame_back_, &ColourSwatch::colourChanged, this, [this] { render(); });
    // clicked, unlike toggled, fires only for a user click, so setChecked in show_settings and
    // frame_off never emits frameChosen. Checking asks for a load; unchecking only renders.
    connect(frame_on_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            emit frameChosen();
        else
            render();
    });
    // list_frames blocks this signal while it refills the list; loading() keeps show_settings from
    // asking for a load; an empty text, as in an empty list, is ignored.
    connect(frames_, &QComboBox::currentTextChanged, this, [this] {
        if (!loading() && !frames_->currentText().isEmpty())
            emit frameChosen();
    });
    // Forwarded unchanged: the page itself does not read the folder for the refresh.
    connect(refresh, &QPushButton::clicked, this, &BorderTab::refreshRequested);
}

// Example: thickness set to "abc" is rewritten to "8" and this call returns without rendering;
// "12" renders at once.
void BorderTab::int_or(QLineEdit* e, const char* replacement)
{
    int v = 0;
    if (!text_int(e->text(), v)) {
        e->setText(QString::fromLatin1(replacement));
        return;
    }
    render();
}

void BorderTab::list_frames(const QString& folder)
{
    // Without the blocker, clearing, adding and selecting would each emit currentTextChanged and
    // could emit frameChosen for intermediate texts.
    const QSignalBlocker block(frames_);
    frames_->clear();
    frames_->addItems(frame_names(folder));
    // The first name is selected, or nothing when the folder yields no names.
    frames_->setCurrentIndex(frames_->count() > 0 ? 0 : -1);
}

QString BorderTab::frame_name() const { return frames_->currentText(); }
bool BorderTab::frame_on() const { return frame_on_->isChecked(); }

void BorderTab::frame_off()
{
    // Blocks every signal of the box while it is unchecked, and no render follows.
    const QSignalBlocker block(frame_on_);
    frame_on_->setChecked(false);
}

void BorderTab::show_settings(const EditorSettings& all)
{
    const BorderSettings& s = all.border;
    line_on_->setChecked(s.line_on);
    thickness_->setText(s.thickness);
    margin_->setText(s.margin);
    const Rgb c[4] = {s.colour1, s.colour2, s.colour3, s.line_background};
    for (int i = 0; i < 4; ++i)
        colours_[i]->set_colour(c[i]);
    frame_on_->setChecked(s.frame_on);
    // An empty stored name keeps the current selection. On this editable combo, setCurrentText
    // sets the edit text, so a stored name missing from the list is still shown and later stored.
    if (!s.frame_name.isEmpty())
        frames_->setCurrentText(s.frame_name);
    left_->setText(s.frame_left);
    top_->setText(s.frame_top);
    frame_back_->set_colour(s.frame_background);
    opacity_->setText(s.frame_opacity);
}

// Colours are read back by index in the same order the constructor used; the frame name is the
// shown text, whether or not it is a list entry.
void BorderTab::store(EditorSettings& all) const
{
    BorderSettings& s = all.border;
    s.line_on = line_on_->isChecked();
    s.thickness = thickness_->text();
    s.margin = margin_->text();
    s.colour1 = colours_[0]->colour();
    s.colour2 = colours_[1]->colour();
    s.colour3 = colours_[2]->colour();
    s.line_background = colours_[3]->colour();
    s.frame_on = frame_on_->isChecked();
    s.frame_name = frames_->currentText();
    s.frame_left = left_->text();
    s.frame_top = top_->text();
    s.frame_background = frame_back_->colour();
    s.frame_opacity = opacity_->text();
}

}  // namespace lumtrex
