// The about box: product name and version over a slowly moving colour sweep;
// a click anywhere closes it.
#pragma once

#include <QDialog>
#include <QTimer>

namespace lumtrex {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer timer_;
    int phase_ = 0;  // position of the sweep, 0..359
};

}  // namespace lumtrex
