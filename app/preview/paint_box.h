// A plain drawing surface: paints through a callback and reports double-clicks
// and context-menu requests. The preview's picture box and the actual-size
// viewer's picture are made of it.
#pragma once

#include <QWidget>

#include <functional>

namespace lumtrex {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> on_paint;

signals:
    void doubleClicked();
    void contextMenuAt(const QPoint& global_pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
};

}  // namespace lumtrex
