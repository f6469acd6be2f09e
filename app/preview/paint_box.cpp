#include "app/preview/paint_box.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace lumtrex {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // Everything is drawn in one piece from an off-screen buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (on_paint)
        on_paint(p);
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

void PaintBox::contextMenuEvent(QContextMenuEvent* e) { emit contextMenuAt(e->globalPos()); }

}  // namespace lumtrex
