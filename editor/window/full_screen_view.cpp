/*
 * Shows one picture in a modal, frameless dialog that covers the primary screen and is painted
 * black around the picture. placement decides the picture's rectangle, and a double click or Esc,
 * Return or Enter accepts the dialog.
 */
#include "editor/window/full_screen_view.h"

#include "editor/view_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace lumtrex {

FullScreenView::FullScreenView(const QImage& picture, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), picture_(picture)
{
    setObjectName(QStringLiteral("tempform"));
    setModal(true);
    // Without a primary screen, the geometry is left to the full-screen window state alone.
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    setWindowState(Qt::WindowFullScreen);
}

QRect FullScreenView::placement(int pic_w, int pic_h, int w, int h)
{
    // A picture larger than the screen in either direction is shrunk by fit_rect with its aspect
    // ratio kept. Otherwise it is centred at its own size: an 800x600 picture on a 1920x1080
    // screen lands at (560, 240).
    if (pic_w > w || pic_h > h) {
        const ViewRect r = fit_rect(pic_w, pic_h, w, h);
        return QRect(r.left, r.top, r.width(), r.height());
    }
    return QRect(w / 2 - pic_w / 2, h / 2 - pic_h / 2, pic_w, pic_h);
}

void FullScreenView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull())
        p.drawImage(placement(picture_.width(), picture_.height(), width(), height()), picture_);
}

void FullScreenView::mouseDoubleClickEvent(QMouseEvent*) { accept(); }

void FullScreenView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        accept();
}

}  // namespace lumtrex
