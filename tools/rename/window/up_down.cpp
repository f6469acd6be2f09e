/*
 * Draws two stacked arrow buttons and turns their clicks into clickedUp and clickedDown signals,
 * moving a position kept within 0 and kMaxPosition; a click at either bound changes nothing and
 * emits nothing.
 */
#include "tools/rename/window/up_down.h"

#include <QToolButton>

namespace lumtrex {

namespace {
constexpr int kMaxPosition = 10000;
}

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    for (QToolButton* b : {up_, down_}) {
        // Holding a button repeats its click, and without focus the buttons leave the focus on the
        // field beside them.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        if (position_ >= kMaxPosition)
            return;
        ++position_;
        emit clickedUp();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (position_ <= 0)
            return;
        --position_;
        emit clickedDown();
    });
}

void UpDown::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes any odd pixel: a height of 21 gives 10 above and 11 below.
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace lumtrex
