/*
 * Builds the format-conversion page and keeps its controls consistent with the chosen target. The
 * target buttons form one group covering the four classic formats and whichever newer formats are
 * available. Choosing one enables the BMP depths or the JPEG quality, rewrites every row's target
 * name and loads that format's own encoder settings into the shared controls below. Edits to those
 * shared controls are written back into the per-format map for whichever format they show.
 * options() then gathers the whole state into a FormatOptions for the window's run.
 */
#include "tools/convert/window/format_page.h"

#include "tools/convert/naming.h"
#include "tools/convert/window/form_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>

namespace lumtrex {

namespace {

// Bit depths are listed in the order of the six depth buttons, so bmp_bits_[i] maps to
// kBmpBits[i]; the default button 3 (16位) gives 16.
constexpr int kBmpBits[6] = {1, 4, 8, 16, 24, 32};

}  // namespace

FormatPage::FormatPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    ListView1 = make_file_table(this, "ListView1", {QStringLiteral("转换前"), QStringLiteral("转换后")}, {150, 250});
    ListView1->setGeometry(6, 6, 408, 222);

    QGroupBox* to = make_group(this, QStringLiteral("转换为"), {6, 234, 96, 132});
    // All target buttons share one exclusive group, which the newer formats join later, so only
    // one target is checked at a time.
    auto* targets = new QButtonGroup(this);
    jpegcheck = make_radio(to, "jpegcheck", QStringLiteral("JPEG"), {12, 24, 78, 22});
    bmpcheck = make_radio(to, "bmpcheck", QStringLiteral("BMP"), {12, 50, 78, 22});
    tgacheck = make_radio(to, "tgacheck", QStringLiteral("TGA"), {12, 76, 78, 22});
    gifcheck = make_radio(to, "gifcheck", QStringLiteral("GIF"), {12, 102, 78, 22});
    for (QRadioButton* r : {jpegcheck, bmpcheck, tgacheck, gifcheck})
        targets->addButton(r);
    // The button is checked before the toggle handler is connected, so target_changed does not run
    // here; the disabled depth buttons and enabled quality slider set up here already match JPEG.
    jpegcheck->setChecked(true);

    QGroupBox* jpeg = make_group(this, QStringLiteral("JPEG"), {108, 234, 206, 58});
    TrackBar1 = new QSlider(Qt::Horizontal, jpeg);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 100);
    TrackBar1->setValue(80);
    TrackBar1->setGeometry(8, 24, 106, 24);
    auto* q = new QLabel(QStringLiteral("品质:"), jpeg);
    q->setGeometry(120, 24, 40, 24);
    LabeledEdit1 = new QLineEdit(QStringLiteral("80"), jpeg);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setReadOnly(true);
    LabeledEdit1->setGeometry(160, 24, 38, 24);
    q->setBuddy(LabeledEdit1);

    bmp_group_ = make_group(this, QStringLiteral("BMP"), {108, 296, 206, 70});
    const char* names[6] = {"BmpBits1", "BmpBits4", "BmpBits8", "BmpBits16", "BmpBits24", "BmpBits32"};
    const QString captions[6] = {QStringLiteral("单色"), QStringLiteral("16色"), QStringLiteral("256色"),
                                 QStringLiteral("16位"), QStringLiteral("24位"), QStringLiteral("32位")};
    auto* depths = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        bmp_bits_[std::size_t(i)] = make_radio(bmp_group_, names[i], captions[i], {8 + (i % 3) * 66, 20 + (i / 3) * 24, 64, 22});
        depths->addButton(bmp_bits_[std::size_t(i)]);
        // The depth choices start disabled because JPEG is the starting target; target_changed
        // enables them only while BMP is chosen.
        bmp_bits_[std::size_t(i)]->setEnabled(false);
    }
    bmp_bits_[3]->setChecked(true);

    QGroupBox* save = make_group(this, QStringLiteral("文件列表"), {6, 372, 308, 50});
    RadioButton1 = make_radio(save, "RadioButton1", QStringLiteral("名称相同直接覆盖"), {10, 22, 150, 22});
    RadioButton2 = make_radio(save, "RadioButton2", QStringLiteral("保存为新文件"), {168, 22, 134, 22});
    RadioButton2->setChecked(true);

    SpeedButton2 = new QPushButton(QStringLiteral("开始转换"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(322, 242, 92, 34);
    SpeedButton1 = new QPushButton(QStringLiteral("取 消"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(322, 284, 92, 34);

    // Pixels are written as they are unless this asks for sRGB (FormatOptions::to_srgb).
    srgbcheck = new QCheckBox(QStringLiteral("转换为sRGB"), this);
    srgbcheck->setObjectName(QStringLiteral("srgbcheck"));
    srgbcheck->setGeometry(322, 334, 96, 22);
    // The newer formats are built before the toggle connection below, so adding their buttons to
    // the group fires no handler.
    build_more_formats(targets);

    // Each switch emits buttonToggled twice, once for the button going off and once for the one
    // going on; reacting only to the latter runs target_changed once per change.
    connect(targets, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            target_changed();
    });
    connect(TrackBar1, &QSlider::valueChanged, this, &FormatPage::TrackBar1Change);
}

void FormatPage::add_row(const QString& source_name)
{
    // The target name comes from the format chosen at this moment; target_changed rewrites it if
    // the format changes later.
    append_row(ListView1, {source_name, lumtrex::target_name(source_name, target())});
}

// Column 0 holds the source name and column 1 the target name; the row must exist, otherwise
// item() returns null.
QString FormatPage::source_name(int row) const { return ListView1->item(row, 0)->text(); }

QString FormatPage::target_name(int row) const { return ListView1->item(row, 1)->text(); }

TargetFormat FormatPage::target() const
{
    // Newer formats are checked first; when neither a newer format nor BMP, TGA or GIF is checked,
    // the result is JPEG.
    for (const MoreFormat& m : more_)
        if (m.button->isChecked())
            return m.format;
    if (bmpcheck->isChecked())
        return TargetFormat::Bmp;
    if (tgacheck->isChecked())
        return TargetFormat::Tga;
    if (gifcheck->isChecked())
        return TargetFormat::Gif;
    return TargetFormat::Jpeg;
}

int FormatPage::quality() const { return TrackBar1->value(); }

FormatOptions FormatPage::options() const
{
    FormatOptions o;
    o.target = target();
    o.jpeg_quality = quality();
    // With one button of the exclusive group checked, the loop picks its depth; for example, 24位
    // at index 4 gives 24.
    for (int i = 0; i < 6; ++i)
        if (bmp_bits_[std::size_t(i)]->isChecked())
            o.bmp_bits = kBmpBits[i];
    o.overwrite = RadioButton1->isChecked();
    o.to_srgb = srgbcheck->isChecked();
    // Only formats in more_settings_, which are the available newer ones, carry encoder settings;
    // JPEG, BMP, TGA and GIF keep FormatOptions' default encode.
    if (const auto it = more_settings_.find(o.target); it != more_settings_.end())
        o.encode = it->second;
    return o;
}

// Depth buttons only for BMP, the quality only for JPEG; every row's target
// name follows the new format.
void FormatPage::target_changed()
{
    const TargetFormat t = target();
    for (QRadioButton* r : bmp_bits_)
        r->setEnabled(t == TargetFormat::Bmp);
    TrackBar1->setEnabled(t == TargetFormat::Jpeg);
    LabeledEdit1->setEnabled(t == TargetFormat::Jpeg);
    // Every listed row is renamed, so no row keeps a name for the previous format.
    for (int row = 0; row < ListView1->rowCount(); ++row)
        ListView1->item(row, 1)->setText(lumtrex::target_name(source_name(row), t));
    // This also runs for the four classic formats, which have no own settings, so the controls
    // below end up disabled for them.
    more_formats_changed(t);
}

void FormatPage::TrackBar1Change() { LabeledEdit1->setText(QString::number(TrackBar1->value())); }

// ---------------------------------------------------------------- today's formats

void FormatPage::build_more_formats(QButtonGroup* targets)
{
    QGroupBox* more = make_group(this, QStringLiteral("更多格式"), {6, 428, 408, 96});
    more->setObjectName(QStringLiteral("GroupBoxMore"));
    const struct {
        TargetFormat format;
        const char* name;
        const char* caption;
    } choices[] = {
        {TargetFormat::Png, "pngcheck", "PNG"},   {TargetFormat::Webp, "webpcheck", "WebP"},
        {TargetFormat::Avif, "avifcheck", "AVIF"}, {TargetFormat::Heic, "heiccheck", "HEIC"},
        {TargetFormat::Jxl, "jxlcheck", "JPEG XL"}, {TargetFormat::Tiff, "tiffcheck", "TIFF"},
    };
    // Buttons sit side by side from x = 10, each 4 pixels after the previous one: PNG at 10, WebP
    // at 74 and AVIF at 138 when all are available; a skipped format leaves no gap.
    int x = 10;
    for (const auto& c : choices) {
        // A format this build has no library for is not offered.
        if (!target_available(c.format))
            continue;
        const int width = c.format == TargetFormat::Jxl ? 74 : 60;
        QRadioButton* r = make_radio(more, c.name, QString::fromLatin1(c.caption), {x, 22, width, 22});
        x += width + 4;
        targets->addButton(r);
        more_.push_back({c.format, r});
        // Each offered format starts with quality 80, the slider's starting value, and its other
        // settings keep EncodeSettings' defaults.
        EncodeSettings defaults;
        defaults.quality = 80;
        more_settings_[c.format] = defaults;
    }

    auto* q = new QLabel(QStringLiteral("品质:"), more);
    q->setGeometry(10, 58, 40, 24);
    TrackBar2 = new QSlider(Qt::Horizontal, more);
    TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
    TrackBar2->setRange(1, 100);
    TrackBar2->setValue(80);
    TrackBar2->setGeometry(50, 58, 110, 24);
    LabeledEdit2 = new QLineEdit(QStringLiteral("80"), more);
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    LabeledEdit2->setReadOnly(true);
    LabeledEdit2->setGeometry(164, 58, 38, 24);
    q->setBuddy(TrackBar2);
    CheckBoxLossless = new QCheckBox(QStringLiteral("无损"), more);
    CheckBoxLossless->setObjectName(QStringLiteral("CheckBoxLossless"));
    CheckBoxLossless->setGeometry(212, 58, 60, 24);
    auto* sp = new QLabel(QStringLiteral("速度:"), more);
    sp->setGeometry(282, 58, 40, 24);
    SpinEditSpeed = new QSpinBox(more);
    SpinEditSpeed->setObjectName(QStringLiteral("SpinEditSpeed"));
    SpinEditSpeed->setRange(0, 10);
    SpinEditSpeed->setValue(6);
    SpinEditSpeed->setGeometry(322, 58, 60, 24);
    sp->setBuddy(SpinEditSpeed);

    connect(TrackBar2, &QSlider::valueChanged, this, [this](int v) {
        LabeledEdit2->setText(QString::number(v));
        more_settings_edited();
    });
    // The settings are stored before the enabling is redone, so the quality slider turns off or on
    // according to the shown format's new lossless state.
    connect(CheckBoxLossless, &QCheckBox::toggled, this, [this] {
        more_settings_edited();
        more_formats_changed(target());
    });
    connect(SpinEditSpeed, qOverload<int>(&QSpinBox::valueChanged), this, [this] { more_settings_edited(); });
    // The target is still JPEG here, which has no own settings, so the shared controls start
    // disabled.
    more_formats_changed(target());
}

// The controls show the chosen format's own settings, enabled where the
// format has them: quality for the lossy modes, lossless for WebP, AVIF,
// HEIC and JPEG XL, speed for AVIF and HEIC. PNG and TIFF have none.
void FormatPage::more_formats_changed(TargetFormat t)
{
    // TrackBar2 is null until build_more_formats has created it, so an earlier call does nothing.
    if (!TrackBar2)
        return;
    const auto it = more_settings_.find(t);
    const bool own = it != more_settings_.end();
    // Values are reloaded only when the shown format changes; a call for the same format, as after
    // a lossless toggle, keeps what is on screen.
    if (own && t != shown_more_) {
        shown_more_ = t;
        const EncodeSettings e = it->second;
        // Signals are blocked while the stored values are loaded, so more_settings_edited does not
        // write half-loaded values back into the map.
        const QSignalBlocker b1(TrackBar2), b2(CheckBoxLossless), b3(SpinEditSpeed);
        TrackBar2->setValue(e.quality);
        LabeledEdit2->setText(QString::number(e.quality));
        CheckBoxLossless->setChecked(e.lossless);
        SpinEditSpeed->setValue(e.speed);
    }
    // A format without its own entry also becomes the shown one, so edits made while it is chosen
    // are stored nowhere.
    if (!own)
        shown_more_ = t;
    const bool has_lossless = t == TargetFormat::Webp || t == TargetFormat::Avif || t == TargetFormat::Heic ||
                              t == TargetFormat::Jxl;
    const bool lossless = has_lossless && CheckBoxLossless->isChecked();
    // For example, WebP with lossless ticked turns quality off, lossless on and speed off; lossy
    // AVIF turns quality, lossless and speed all on; PNG turns everything off.
    TrackBar2->setEnabled(has_lossless && !lossless);
    LabeledEdit2->setEnabled(has_lossless && !lossless);
    CheckBoxLossless->setEnabled(has_lossless);
    SpinEditSpeed->setEnabled(t == TargetFormat::Avif || t == TargetFormat::Heic);
}

void FormatPage::more_settings_edited()
{
    // Edits land in the entry of shown_more_, not of the checked target; the two agree once
    // more_formats_changed has run.
    const auto it = more_settings_.find(shown_more_);
    if (it == more_settings_.end())
        return;
    it->second.quality = TrackBar2->value();
    it->second.lossless = CheckBoxLossless->isChecked();
    it->second.speed = SpinEditSpeed->value();
}

}  // namespace lumtrex
