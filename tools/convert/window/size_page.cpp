/*
 * Builds the resize page and couples its two size fields. set_holder loads the selected picture's
 * size, and keep ratio takes its ratio from that size; while keep ratio is on, a key typed into
 * one field makes the other follow by that ratio. A flag set by key presses and cleared before
 * each computed write stops the two fields from updating each other endlessly. options() reads the
 * typed size, the fit rule, the filter and the save mode for the window's run.
 */
#include "tools/convert/window/size_page.h"

#include "tools/convert/window/form_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace lumtrex {

namespace {

// The fields hold at most nine digits, so every value fits an int.
constexpr int kFieldDigits = 9;
// The largest nine-digit value, used as the ceiling for computed field values.
constexpr double kFieldMax = 999999999.0;

QLineEdit* size_field(QWidget* parent, const char* name, const QRect& at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(at);
    e->setMaxLength(kFieldDigits);
    // Digits only: every other character typed or pasted is discarded.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// An empty field reads as 0; since the field holds only digits and at most nine of them, toInt
// cannot overflow an int.
int field_value(const QLineEdit* e) { return e->text().isEmpty() ? 0 : e->text().toInt(); }

QString rounded(double v)
{
    // The value is clamped to the nine-digit field range before rounding to the nearest integer;
    // for example, 640 / 1.5 = 426.67 gives "427".
    const double r = std::nearbyint(std::clamp(v, 0.0, kFieldMax));
    return QString::number(qint64(r));
}

}  // namespace

SizePage::SizePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    ListView2 = make_file_table(this, "ListView2", {QStringLiteral("文件名"), QStringLiteral("分辨率（象素）")}, {250, 150});
    ListView2->setGeometry(6, 6, 408, 222);

    group_ = make_group(this, QStringLiteral("调整到"), {6, 234, 308, 132});
    auto* wl = new QLabel(QStringLiteral("宽度:"), group_);
    wl->setGeometry(10, 22, 40, 24);
    pic_width = size_field(group_, "pic_width", {50, 22, 80, 24});
    auto* hl = new QLabel(QStringLiteral("高度:"), group_);
    hl->setGeometry(150, 22, 40, 24);
    pic_height = size_field(group_, "pic_height", {190, 22, 80, 24});
    wl->setBuddy(pic_width);
    hl->setBuddy(pic_height);
    // Key presses in both fields pass through eventFilter, which marks the next text change as
    // typed.
    pic_width->installEventFilter(this);
    pic_height->installEventFilter(this);

    CheckBox1 = new QCheckBox(QStringLiteral("约束比例"), group_);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(10, 62, 150, 22);
    Panel2 = new QWidget(group_);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(10, 72, 290, 26);
    auto* fits = new QButtonGroup(this);
    RadioButton6 = make_radio(Panel2, "RadioButton6", QStringLiteral("面积适配"), {0, 2, 110, 22});
    RadioButton12 = make_radio(Panel2, "RadioButton12", QStringLiteral("分辨率适配"), {120, 2, 130, 22});
    RadioButton6->setToolTip(QStringLiteral("在遇到不同比例的图片时，自动按显示面积来计算尺寸。"));
    RadioButton12->setToolTip(QStringLiteral("在遇到不同比例的图片时，自动按比例计算最合适尺寸。"));
    fits->addButton(RadioButton6);
    fits->addButton(RadioButton12);
    RadioButton6->setChecked(true);
    // The fitting rules show only while keep ratio is on; apply_keep_ratio shows and hides them.
    Panel2->hide();

    auto* fl = new QLabel(QStringLiteral("插值方式"), group_);
    fl->setGeometry(10, 100, 70, 24);
    ComboBox1 = new QComboBox(group_);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("光滑"), QStringLiteral("锐利"), QStringLiteral("锯齿")});
    // The page starts at index 1, 锐利; options() maps the three entries in order to Smooth, Sharp
    // and Jagged.
    ComboBox1->setCurrentIndex(1);
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(80, 100, 90, 24);
    fl->setBuddy(ComboBox1);

    QGroupBox* save = make_group(this, QString(), {6, 372, 308, 50});
    auto* saves = new QButtonGroup(this);
    RadioButton3 = make_radio(save, "RadioButton3", QStringLiteral("保存新文件"), {10, 16, 130, 24});
    RadioButton4 = make_radio(save, "RadioButton4", QStringLiteral("覆盖原文件"), {168, 16, 130, 24});
    saves->addButton(RadioButton3);
    saves->addButton(RadioButton4);
    RadioButton3->setChecked(true);

    SpeedButton3 = new QPushButton(QStringLiteral("开始调整"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(322, 242, 92, 34);
    SpeedButton4 = new QPushButton(QStringLiteral("取 消"), this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setGeometry(322, 284, 92, 34);

    connect(CheckBox1, &QCheckBox::toggled, this, &SizePage::CheckBox1Click);
    connect(pic_width, &QLineEdit::textChanged, this, &SizePage::pic_widthChange);
    connect(pic_height, &QLineEdit::textChanged, this, &SizePage::pic_heightChange);
}

void SizePage::add_row(const QString& file_name, int width, int height)
{
    append_row(ListView2, {file_name, QString::number(width) + QStringLiteral(" x ") + QString::number(height)});
}

QString SizePage::file_name(int row) const { return ListView2->item(row, 0)->text(); }

void SizePage::set_holder(int width, int height)
{
    holder_width_ = width;
    holder_height_ = height;
    // The flag is cleared before the fields are written, so these changes made by code are not
    // taken for typing and do not recompute the other field.
    size_typing_ = false;
    pic_width->setText(QString::number(width));
    pic_height->setText(QString::number(height));
    apply_keep_ratio();
}

int SizePage::typed_width() const { return field_value(pic_width); }
int SizePage::typed_height() const { return field_value(pic_height); }

SizeOptions SizePage::options() const
{
    SizeOptions o;
    o.width = typed_width();
    o.height = typed_height();
    // With keep ratio unchecked the mode is Exact regardless of the fitting buttons; with it
    // checked, 分辨率适配 gives Resolution and otherwise Area.
    o.fit = !CheckBox1->isChecked() ? FitMode::Exact : RadioButton12->isChecked() ? FitMode::Resolution : FitMode::Area;
    const ResampleFilter filters[3] = {ResampleFilter::Smooth, ResampleFilter::Sharp, ResampleFilter::Jagged};
    // The clamp keeps an index of -1, which an empty combo box reports, inside the table, giving
    // Smooth.
    o.filter = filters[std::clamp(ComboBox1->currentIndex(), 0, 2)];
    o.overwrite = RadioButton4->isChecked();
    return o;
}

bool SizePage::eventFilter(QObject* obj, QEvent* e)
{
    // Every key pressed in a size field counts as typing, a discarded one too.
    if (e->type() == QEvent::KeyPress && (obj == pic_width || obj == pic_height))
        size_typing_ = true;
    return QWidget::eventFilter(obj, e);
}

void SizePage::CheckBox1Click() { apply_keep_ratio(); }

void SizePage::apply_keep_ratio()
{
    if (CheckBox1->isChecked()) {
        // No picture in the holder (an empty size list): the ratio stays as it was.
        if (holder_width_ > 0 && holder_height_ > 0) {
            // For example, an 800 x 600 picture gives 1.333…, shown in the caption as 1.33, and
            // the fields are reset to the holder size.
            size_ratio_ = double(holder_width_) / double(holder_height_);
            pic_width->setText(QString::number(holder_width_));
            pic_height->setText(QString::number(holder_height_));
        }
        CheckBox1->setText(QStringLiteral("约束比例 ") + QString::number(size_ratio_, 'f', 2));
        // The box moves up to 48 so the fitting-rules panel at 72 fits beneath it; unchecking puts
        // it back at 62.
        CheckBox1->move(CheckBox1->x(), 48);
        Panel2->show();
    } else {
        CheckBox1->setText(QStringLiteral("约束比例"));
        Panel2->hide();
        CheckBox1->move(CheckBox1->x(), 62);
    }
}

// While keep ratio is on, typing into one field recomputes the other; the flag
// is cleared first, so the field written in turn leaves the first alone.
void SizePage::pic_widthChange()
{
    // Nothing happens unless keep ratio is on and a key was pressed, so text set by code alone
    // leaves the height as it is.
    if (!CheckBox1->isChecked() || !size_typing_)
        return;
    size_typing_ = false;
    pic_height->setText(rounded(double(typed_width()) / size_ratio_));
}

void SizePage::pic_heightChange()
{
    if (!CheckBox1->isChecked() || !size_typing_)
        return;
    size_typing_ = false;
    // With a ratio of 800 / 600 and a typed height of 300, the width becomes 300 × 1.333… = 400,
    // written as "400".
    pic_width->setText(rounded(double(typed_height()) * size_ratio_));
}

}  // namespace lumtrex
