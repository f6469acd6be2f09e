/*
 * Shows a private copy of a picture at 1:1 in a frameless, black, maximized dialog. A PaintBox
 * child draws the copy, and dragging it with the mouse moves the picture. Return, Enter, Escape or
 * a double-click closes the dialog with accept.
 */
#include "app/preview/actual_size_viewer.h"

#include "app/preview/paint_box.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace lumtrex {

// Centres the picture on each axis where it fits and places it at 0 where it does not. For
// example, 800×1200 on a 1920×1080 screen gives (560, 0).
QPoint ActualSizeViewer::initial_position(int pic_w, int pic_h, int screen_w, int screen_h)
{
    return {pic_w < screen_w ? (screen_w - pic_w) / 2 : 0, pic_h < screen_h ? (screen_h - pic_h) / 2 : 0};
}

ActualSizeViewer::ActualSizeViewer(const Bitmap& picture, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("ActualSizeViewer"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    // A private copy: the viewer must not keep a view into a bitmap that may change.
    if (picture.format() == PixelFormat::Bit24 || picture.format() == PixelFormat::Bit32) {
        image_ = picture.wrap().copy();
    } else {
        // Other formats are converted to 24 bits. If the conversion is empty, image_ stays as
        // default-constructed and the box gets that size.
        const Bitmap raised = to_24(picture);
        if (!raised.empty())
            image_ = raised.wrap().copy();
    }

    // The fallback size when there is no primary screen.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry();
    setGeometry(screen);

    box_ = new PaintBox(this);
    box_->setObjectName(QStringLiteral("PaintBox1"));
    box_->setCursor(Qt::SizeAllCursor);
    box_->resize(image_.size());
    box_->move(initial_position(image_.width(), image_.height(), screen.width(), screen.height()));
    box_->on_paint = [this](QPainter& p) {
        p.fillRect(box_->rect(), Qt::black);
        p.drawImage(QPoint(0, 0), image_);
    };
    box_->installEventFilter(this);
    connect(box_, &PaintBox::doubleClicked, this, &QDialog::accept);
    setWindowState(Qt::WindowMaximized);
}

void ActualSizeViewer::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ActualSizeViewer::mouseDoubleClickEvent(QMouseEvent*) { accept(); }

// Only the box's presses, moves and releases are consumed. All other events, including the box's
// double-click, pass on.
bool ActualSizeViewer::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != box_)
        return QDialog::eventFilter(obj, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        drag_on_ = true;
        // Any mouse button starts a drag. The grab point is in the box's own coordinates.
        drag_ = static_cast<QMouseEvent*>(e)->position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (drag_on_) {
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            // The event position is relative to the box, which moves with it, so adding at − drag_
            // keeps the grabbed pixel under the cursor without ever updating drag_.
            box_->move(box_->pos() + at - drag_);
        }
        return true;
    case QEvent::MouseButtonRelease:
        drag_on_ = false;
        return true;
    default:
        return QDialog::eventFilter(obj, e);
    }
}

}  // namespace lumtrex
