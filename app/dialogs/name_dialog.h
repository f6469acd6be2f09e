// "选中相似名称" (TForm_name): a name pattern matched at the start or anywhere.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace lumtrex {

class NameDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameDialog(QWidget* parent);
    void set_pattern(const QString& text);
    QString pattern() const;
    bool prefix() const;  // "首部匹配"; otherwise "模糊匹配"

private:
    QLineEdit* edit1_ = nullptr;
    QRadioButton* name_[2] = {};
};

}  // namespace lumtrex
