// A pair of arrow buttons beside a field, with a position of its own in
// 0..10000: a click that cannot move the position does nothing.
#pragma once

#include <QWidget>

class QToolButton;

namespace lumtrex {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    int position() const { return position_; }
    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }

signals:
    void clickedUp();
    void clickedDown();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int position_ = 0;
};

}  // namespace lumtrex
