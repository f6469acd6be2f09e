// A spin button beside an edit: a click on its upper or lower half steps the
// value by one; pressing it and moving the mouse vertically changes the value
// continuously, one unit per pixel (upwards increases), and then the click
// step of that press is left out.
#pragma once

#include <QWidget>

namespace lumtrex {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(const char* name, QWidget* parent = nullptr);
    bool dragging() const { return dragging_; }

signals:
    // A click: +1 on the upper half, -1 on the lower half.
    void stepped(int direction);
    // A drag step: the mouse moved `d` pixels up (negative: down) since the last step.
    void dragged(int d);
    // A drag ended.
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
    bool dragging_ = false;
    int last_y_ = 0;
    int press_y_ = 0;
};

}  // namespace lumtrex

class QLineEdit;

namespace lumtrex {

// Binds a spin button to an integer edit: a click or a drag moves the number
// (`fallback` when the edit reads as none) and writes it back, limited to
// min..max. The edit's own change handler then stores and renders it.
void bind_int_spin(SpinButton* spin, QLineEdit* edit, int fallback, int min, int max, bool drag = true);

}  // namespace lumtrex
