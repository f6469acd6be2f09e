/*
 * Builds the settings dialog's four groups and ties every control to the shared AppState through
 * signal handlers. showEvent calls FormActivate, which loads the state into the controls each time
 * the dialog appears. Each text-size track bar and its edit box keep each other in step through
 * track_changed and edit_changed, and neither one re-sends a value it already shows. The event
 * filter and a digits-only validator together keep the edit boxes to plain numbers.
 */
#include "app/dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

namespace lumtrex {

namespace {

// The value an edit box stands for when its text is not a number. The validator leaves an empty
// box or an overflowing one such as "99999999999" as the only ways to reach it.
constexpr int kEmptyEditValue = 18;

// Every bar made here runs from 0 to 100 with a tick every 10, so it shows 11 marks. Its object
// name comes from `name`.
QSlider* track_bar(const char* name, QWidget* parent)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(10);
    return bar;
}

}  // namespace

// toInt fails on empty text and on numbers too large for an int, so both give 18. For example, "
// 42 " gives 42 and "" gives 18.
int SetupDialog::edit_value(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : kEmptyEditValue;
}

SetupDialog::SetupDialog(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("Tsetup"));
    setWindowTitle(QStringLiteral("参数设置"));

    // JPEG quality.
    auto* jpeg_group = new QGroupBox(QStringLiteral("JPG图像保存质量"), this);
    TrackBar1 = track_bar("TrackBar1", jpeg_group);
    // This value is set before the handlers are connected, so building the dialog writes nothing
    // into the state. FormActivate loads the stored quality when the dialog is shown.
    TrackBar1->setValue(90);
    Label1 = new QLabel(QStringLiteral("JPEG品质=90"), jpeg_group);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* low = new QLabel(QStringLiteral("低"), jpeg_group);
    auto* high = new QLabel(QStringLiteral("高"), jpeg_group);
    auto* jl = new QGridLayout(jpeg_group);
    jl->addWidget(low, 0, 0);
    jl->addWidget(TrackBar1, 0, 1);
    jl->addWidget(high, 0, 2);
    jl->addWidget(Label1, 1, 1, Qt::AlignHCenter);

    // Text sizes.
    auto* size_group = new QGroupBox(QStringLiteral("文字显示大小"), this);
    TrackBar4 = track_bar("TrackBar4", size_group);
    TrackBar5 = track_bar("TrackBar5", size_group);
    LabeledEdit3 = new QLineEdit(size_group);
    LabeledEdit3->setObjectName(QStringLiteral("LabeledEdit3"));
    LabeledEdit4 = new QLineEdit(size_group);
    LabeledEdit4->setObjectName(QStringLiteral("LabeledEdit4"));
    auto* sl = new QGridLayout(size_group);
    sl->addWidget(new QLabel(QStringLiteral("自定义日期"), size_group), 0, 1);
    sl->addWidget(TrackBar4, 1, 0);
    sl->addWidget(LabeledEdit3, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("自定义文字"), size_group), 2, 1);
    sl->addWidget(TrackBar5, 3, 0);
    sl->addWidget(LabeledEdit4, 3, 1);
    // Both boxes get the same key filter and validator. The filter handles typed keys, and the
    // validator handles text that arrives by pasting.
    for (QLineEdit* e : {LabeledEdit3, LabeledEdit4}) {
        e->setMaximumWidth(60);
        e->installEventFilter(this);
        // Pasted text is held to digits too.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    }

    // GIF palette.
    auto* gif_group = new QGroupBox(QStringLiteral("GIF图片输出选项"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("自适应调色板"), gif_group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("系统优化调色板"), gif_group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("颜色抖动"), gif_group);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // The palette buttons are read from the state only here; FormActivate does not set them again.
    // The buttons share one parent group, so checking one unchecks the others.
    RadioButton1->setChecked(state_.gif_palette == GifPalette::Adaptive);
    RadioButton2->setChecked(state_.gif_palette == GifPalette::System);
    RadioButton3->setChecked(state_.gif_palette == GifPalette::Web);
    auto* gl = new QVBoxLayout(gif_group);
    gl->addWidget(RadioButton1);
    gl->addWidget(RadioButton2);
    gl->addWidget(RadioButton3);

    // Others.
    auto* other_group = new QGroupBox(QStringLiteral("其它设置"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("抓图时自动隐藏自身窗口"), other_group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    // Our own addition: a file that a save replaces goes to the Trash first.
    CheckBox2 = new QCheckBox(QStringLiteral("覆盖文件前先将原文件放入回收站"), other_group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // This default and CheckBox1's are replaced by the stored settings when FormActivate runs on
    // show.
    CheckBox2->setChecked(true);
    auto* ol = new QVBoxLayout(other_group);
    ol->addWidget(CheckBox1);
    ol->addWidget(CheckBox2);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("SpeedButton1"));
    // OK only closes the dialog. The handlers have already written every change, so there is
    // nothing to apply, and closing the dialog another way undoes nothing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(jpeg_group, 0, 0);
    layout->addWidget(gif_group, 0, 1);
    layout->addWidget(size_group, 1, 0);
    layout->addWidget(other_group, 1, 1);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);

    // The label follows the bar, including changes the bar makes to itself.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) {
        state_.jpeg_quality = v;
        Label1->setText(QStringLiteral("JPEG品质=") + QString::number(v));
    });
    connect(TrackBar4, &QSlider::valueChanged, this,
            [this] { track_changed(TrackBar4, LabeledEdit3, state_.date_size); });
    connect(TrackBar5, &QSlider::valueChanged, this,
            [this] { track_changed(TrackBar5, LabeledEdit4, state_.text_size); });
    // textChanged also fires for setText, which sets off this chain: edit_changed, then the bar's
    // valueChanged, then track_changed. The chain stops once the text matches the bar. For
    // example, clearing the box sets the bar to 18, and track_changed then writes "18" back into
    // the box.
    connect(LabeledEdit3, &QLineEdit::textChanged, this, [this] { edit_changed(LabeledEdit3, TrackBar4); });
    connect(LabeledEdit4, &QLineEdit::textChanged, this, [this] { edit_changed(LabeledEdit4, TrackBar5); });
    // toggled fires both for the button that is unchecked and for the one that is checked, so only
    // the newly checked button writes the palette.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            state_.gif_palette = GifPalette::Adaptive;
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            state_.gif_palette = GifPalette::System;
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            state_.gif_palette = GifPalette::Web;
    });
    // clicked comes only from the user, so FormActivate's setChecked does not write hide_window.
    // CheckBox2 uses toggled, so its setChecked writes the same value back.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) { state_.hide_window = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { state_.use_trash = on; });
}

// The controls are filled before the base class shows the dialog.
void SetupDialog::showEvent(QShowEvent* e)
{
    FormActivate();
    QDialog::showEvent(e);
}

void SetupDialog::FormActivate()
{
    // The track bars' handlers store the values back; they are already equal.
    TrackBar1->setValue(state_.jpeg_quality);
    // The label is set here as well, because the bar sends no change when it is already at the
    // stored value.
    Label1->setText(QStringLiteral("JPEG品质=") + QString::number(TrackBar1->value()));
    TrackBar5->setValue(state_.text_size);
    TrackBar4->setValue(state_.date_size);
    // A bar already at its value sends no change: fill the boxes here.
    track_changed(TrackBar5, LabeledEdit4, state_.text_size);
    track_changed(TrackBar4, LabeledEdit3, state_.date_size);
    CheckBox1->setChecked(state_.hide_window);
    CheckBox2->setChecked(state_.use_trash);
}

// Stores the bar's value in `setting`. The text is replaced only when it differs, which ends the
// loop with textChanged.
void SetupDialog::track_changed(QSlider* bar, QLineEdit* edit, int& setting)
{
    setting = bar->value();
    const QString number = QString::number(bar->value());
    if (edit->text() != number)
        edit->setText(number);
}

void SetupDialog::edit_changed(QLineEdit* edit, QSlider* bar)
{
    // The bar clamps to 0..100 and its handler corrects the box. When the bar
    // is already at the clamped value it sends no change, so the box is
    // corrected here as well ("150" with the bar at 100 reads "100").
    bar->setValue(edit_value(edit->text()));
    // For example, "007" sets the bar to 7, and the box is rewritten as "7". The rewrite comes
    // back here once more, changes nothing and stops, so leading zeros are removed.
    const QString number = QString::number(bar->value());
    if (edit->text() != number)
        edit->setText(number);
}

// Returning true drops the key; returning false lets the edit box handle it.
bool SetupDialog::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == LabeledEdit3 || obj == LabeledEdit4) && e->type() == QEvent::KeyPress) {
        // Only the digits and backspace are typed; other characters are dropped.
        // Keys that type nothing (arrows, Delete, Home) keep working.
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (k->key() == Qt::Key_Backspace || t.isEmpty())
            return false;
        // Shortcuts such as Ctrl+V pass through. The validator still holds the pasted text to
        // digits.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))
            return false;
        // Letters, signs, spaces and multi-character text are dropped.
        return true;
    }
    // Other objects and other kinds of event go to the base class.
    return QDialog::eventFilter(obj, e);
}

}  // namespace lumtrex
