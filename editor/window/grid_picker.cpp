/*
 * Lays out three rows of three fixed 13-pixel frames, each tagged with a "cell" property from 0 to
 * 8 and watched by the picker itself. A mouse release on a tagged frame becomes a cellReleased
 * signal carrying that cell.
 */
#include "editor/window/grid_picker.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>

namespace lumtrex {

GridPicker::GridPicker(int first_shape, QWidget* parent) : QWidget(parent)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(3);
    for (int i = 0; i < 9; ++i) {
        auto* s = new QFrame(this);
        s->setObjectName(QStringLiteral("Shape%1").arg(first_shape + i));
        s->setFixedSize(13, 13);
        s->setFrameShape(QFrame::Box);
        s->setStyleSheet(QStringLiteral("QFrame { background: #c8d8f0; border: 1px solid #406090; }"));
        s->setToolTip(grid_hint(GridCell(i)));
        s->setProperty("cell", i);
        s->setCursor(Qt::PointingHandCursor);
        s->installEventFilter(this);
        // Cell i sits at row i / 3 and column i % 3, so cell 4 is the centre and cell 8 the bottom
        // right.
        g->addWidget(s, i / 3, i % 3);
    }
}

bool GridPicker::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        const QVariant cell = obj->property("cell");
        // Only the frames carry the property; any other watched object gives an invalid variant
        // and emits nothing.
        if (cell.isValid())
            emit cellReleased(GridCell(cell.toInt()));
    }
    // The release is never consumed, so the frame still receives it.
    return QWidget::eventFilter(obj, e);
}

}  // namespace lumtrex
