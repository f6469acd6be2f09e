/*
 * Draws and drives the spin button. A press records where it began, each vertical move emits a
 * dragged step, and a release either ends the drag or emits one click step. bind_int_spin turns
 * both signals into edits of an integer text.
 */
#include "editor/window/spin_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace lumtrex {

SpinButton::SpinButton(const char* name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setFixedSize(16, 22);
    setCursor(Qt::SizeVerCursor);
}

void SpinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // At the fixed height of 22 each half is 11 rows: the upper half is rows 0..10, the lower half
    // rows 11..21.
    const int h = height() / 2;
    for (int half = 0; half < 2; ++half) {
        QStyleOption o = opt;
        o.rect = QRect(0, half * h, width(), h);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p, this);
        style()->drawPrimitive(half == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &o, &p,
                               this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    last_y_ = press_y_ = int(e->position().y());
}

void SpinButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    const int y = int(e->position().y());
    // Positive when the mouse moved up, since y grows downward; e.g. from y 10 to 7, d is 3.
    const int d = last_y_ - y;
    if (d == 0)
        return;
    dragging_ = true;
    last_y_ = y;
    emit dragged(d);
}

void SpinButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // A press that moved at all emits no click step.
    if (dragging_) {
        dragging_ = false;
        emit dragEnded();
        return;
    }
    // The half is judged by where the press began, not where it was released.
    emit stepped(press_y_ < height() / 2 ? 1 : -1);
}

}  // namespace lumtrex

#include "editor/window/form_kit.h"

#include <QLineEdit>

#include <algorithm>

namespace lumtrex {

void bind_int_spin(SpinButton* spin, QLineEdit* edit, int fallback, int min, int max, bool drag)
{
    auto move = [edit, fallback, min, max](int d) {
        int v = fallback;
        text_int(edit->text(), v);
        // Summed in long long so v + d cannot overflow int before the clamp; e.g. v 999999, d 5,
        // range 1..1000000 gives 1000000.
        const long long next = std::clamp<long long>(static_cast<long long>(v) + d, min, max);
        edit->setText(QString::number(next));
    };
    QObject::connect(spin, &SpinButton::stepped, edit, move);
    if (drag)
        QObject::connect(spin, &SpinButton::dragged, edit, move);
}

}  // namespace lumtrex
