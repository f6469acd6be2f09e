// "选中相似尺寸" (TForm_size): the size tolerance in kilobytes and its sign.
#pragma once

#include "tools/select/quick_select.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace lumtrex {

class Prompt;

extern const char* const kBadNumberText;  // "请输入一个有效数字!"

class SizeDialog : public QDialog {
    Q_OBJECT
public:
    SizeDialog(Prompt& prompt, QWidget* parent);
    std::int64_t tolerance() const { return tolerance_; }
    SizeSign sign() const;

private:
    void accept_clicked();
    Prompt& prompt_;
    QLineEdit* edit1_ = nullptr;
    QRadioButton* size_[3] = {};
    std::int64_t tolerance_ = 0;
};

}  // namespace lumtrex
