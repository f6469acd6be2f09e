// The picture at actual size on the whole screen: a borderless black window with
// the picture centred where it is smaller than the screen; the picture can be
// dragged with the mouse. Enter, Escape or a double-click closes it.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QDialog>
#include <QImage>
#include <QPoint>

namespace lumtrex {

class PaintBox;

class ActualSizeViewer : public QDialog {
    Q_OBJECT
public:
    ActualSizeViewer(const Bitmap& picture, QWidget* parent = nullptr);
    // Where the picture's top left goes on a screen of the given size.
    static QPoint initial_position(int pic_w, int pic_h, int screen_w, int screen_h);
    PaintBox* picture_box() const { return box_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QImage image_;
    PaintBox* box_ = nullptr;
    bool drag_on_ = false;
    QPoint drag_;  // pointer position within the picture when the drag began
};

}  // namespace lumtrex
