// The converter's page "格式转换": the format list, the target format, JPEG
// quality, BMP depth and save mode. It holds controls only; the window runs it.
#pragma once

#include "tools/convert/format_run.h"

#include <QWidget>

#include <array>
#include <map>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;

namespace lumtrex {

class FormatPage : public QWidget {
    Q_OBJECT
public:
    explicit FormatPage(QWidget* parent = nullptr);

    QTableWidget* list() const { return ListView1; }
    QPushButton* start_button() const { return SpeedButton2; }
    QPushButton* cancel_button() const { return SpeedButton1; }

    // A row: the source file name and its target name for the chosen format.
    void add_row(const QString& source_name);
    QString source_name(int row) const;
    QString target_name(int row) const;

    TargetFormat target() const;
    // The page's settings (the GIF palette option is not the page's: left at its default).
    FormatOptions options() const;
    int quality() const;  // TrackBar1, 1..100

private:
    void target_changed();
    void TrackBar1Change();

    // Today's formats (PNG, WebP, AVIF, HEIC, JPEG XL, TIFF), after the four:
    // their choices join the target buttons, and each keeps its own quality,
    // lossless and speed settings in the controls below them.
    void build_more_formats(QButtonGroup* targets);
    void more_formats_changed(TargetFormat t);
    void more_settings_edited();
    struct MoreFormat {
        TargetFormat format;
        QRadioButton* button;
    };
    std::vector<MoreFormat> more_;
    std::map<TargetFormat, EncodeSettings> more_settings_;
    TargetFormat shown_more_ = TargetFormat::Jpeg;  // whose settings the controls show
    QSlider* TrackBar2 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QCheckBox* CheckBoxLossless = nullptr;
    QSpinBox* SpinEditSpeed = nullptr;

    QTableWidget* ListView1;
    QRadioButton* jpegcheck;
    QRadioButton* bmpcheck;
    QRadioButton* tgacheck;
    QRadioButton* gifcheck;
    QSlider* TrackBar1;
    QLineEdit* LabeledEdit1;
    QGroupBox* bmp_group_;
    std::array<QRadioButton*, 6> bmp_bits_{};  // 单色, 16色, 256色, 16位, 24位, 32位
    QRadioButton* RadioButton1;  // 名称相同直接覆盖
    QRadioButton* RadioButton2;  // 保存为新文件
    QCheckBox* srgbcheck;        // 转换为sRGB
    QPushButton* SpeedButton2;   // 开始转换
    QPushButton* SpeedButton1;   // 取 消
};

}  // namespace lumtrex
