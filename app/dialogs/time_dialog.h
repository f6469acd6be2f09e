// "选中相似时间" (TForm_time): how much of the modified time must agree.
#pragma once

#include <QDialog>

class QRadioButton;

namespace lumtrex {

class TimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TimeDialog(QWidget* parent);
    // Characters of "yyyy-mm-dd hh:mm:ss" compared: 4, 7, 10, 13, 16 or 19.
    int precision() const;

private:
    QRadioButton* time_[6] = {};
};

}  // namespace lumtrex
