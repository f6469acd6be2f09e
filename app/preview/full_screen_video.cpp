/*
 * Builds a borderless dialog with a black background, sized to the primary screen, that holds one
 * video panel with no margins. The dialog filters the panel's events: a double-click on the panel
 * accepts, and so closes, the dialog, and a context-menu request pops up the given menu at the
 * pointer. The caller points its player at video_widget() before exec().
 */
#include "app/preview/full_screen_video.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace lumtrex {

FullScreenVideo::FullScreenVideo(QMenu* panel_menu, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), menu_(panel_menu)
{
    setObjectName(QStringLiteral("FullScreenVideo"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("VideoPanel"));
    // Lets eventFilter see the panel's double-clicks and menu requests before the panel handles
    // them.
    video_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(video_);
    // Without a primary screen the geometry is left alone and only the maximized state applies.
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    setWindowState(Qt::WindowMaximized);
}

bool FullScreenVideo::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == video_) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            accept();
            // Returning true keeps the event from reaching the panel.
            return true;
        }
        if (e->type() == QEvent::ContextMenu && menu_) {
            menu_->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

}  // namespace lumtrex
