// The converter's page "分辨率转换": the size list, the size fields with keep
// ratio and its two fitting rules, the filter and the save mode. It holds
// controls and the coupling of the size fields; the window loads pictures and runs it.
#pragma once

#include "tools/convert/size_run.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lumtrex {

class SizePage : public QWidget {
    Q_OBJECT
public:
    explicit SizePage(QWidget* parent = nullptr);

    QTableWidget* list() const { return ListView2; }
    QPushButton* start_button() const { return SpeedButton3; }
    QPushButton* cancel_button() const { return SpeedButton4; }

    void add_row(const QString& file_name, int width, int height);
    QString file_name(int row) const;

    // The picture of the selected row is `width` x `height`: the size fields take
    // its size, and keep ratio, when on, takes its ratio.
    void set_holder(int width, int height);
    double size_ratio() const { return size_ratio_; }

    // The typed size (an empty field counts as 0).
    int typed_width() const;
    int typed_height() const;
    // Fit mode, filter and save mode; the size is the typed one.
    SizeOptions options() const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void CheckBox1Click();
    void apply_keep_ratio();
    void pic_widthChange();
    void pic_heightChange();

    QTableWidget* ListView2;
    QGroupBox* group_;
    QLineEdit* pic_width;
    QLineEdit* pic_height;
    QCheckBox* CheckBox1;
    QWidget* Panel2;
    QRadioButton* RadioButton6;   // 面积适配
    QRadioButton* RadioButton12;  // 分辨率适配
    QComboBox* ComboBox1;
    QRadioButton* RadioButton3;   // 保存新文件
    QRadioButton* RadioButton4;   // 覆盖原文件
    QPushButton* SpeedButton3;    // 开始调整
    QPushButton* SpeedButton4;    // 取 消

    int holder_width_ = 0;
    int holder_height_ = 0;
    double size_ratio_ = 1.0;
    bool size_typing_ = false;
};

}  // namespace lumtrex
