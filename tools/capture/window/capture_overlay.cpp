/*
 * Shows a frozen screenshot full screen and lets the user pick a rectangle of it. Mouse and key
 * events are turned into screenshot pixel coordinates and passed to the CaptureSelection member,
 * which holds all selection state. redraw paints the whole picture into buffer_ through
 * draw_capture_view, and paintEvent only scales that buffer onto the window. Accepting writes the
 * selected pixels with write_capture, updates the shared counters in the hand-over and closes with
 * accept; a right release or Esc either clears the selection or rejects, depending on what the
 * selection reports.
 */
#include "tools/capture/window/capture_overlay.h"

#include "imaging/prompt.h"
#include "tools/capture/capture_file.h"
#include "tools/capture/capture_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace lumtrex {

namespace {

// The selection's cursor kinds mapped to Qt shapes; the return after the switch covers values
// outside the enum.
Qt::CursorShape shape_of(CaptureCursor c)
{
    switch (c) {
    case CaptureCursor::Arrow: return Qt::ArrowCursor;
    case CaptureCursor::DiagonalDown: return Qt::SizeFDiagCursor;
    case CaptureCursor::DiagonalUp: return Qt::SizeBDiagCursor;
    case CaptureCursor::Vertical: return Qt::SizeVerCursor;
    case CaptureCursor::Horizontal: return Qt::SizeHorCursor;
    case CaptureCursor::Move: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

CaptureOverlay::CaptureOverlay(Prompt& prompt, CaptureHandOver hand_over, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      prompt_(prompt),
      hand_over_(std::move(hand_over))
{
    setObjectName(QStringLiteral("Tcopyscreen"));
    setWindowTitle(QStringLiteral("抓屏"));
    // Everything on screen comes from the display buffer: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setModal(true);
}

void CaptureOverlay::FormShow(const QImage& screenshot)
{
    // The 32-bit copy is the one dimmed, drawn and written, so the dimmed image and the buffer
    // always match its size.
    screenshot_ = screenshot.convertToFormat(QImage::Format_RGB32);
    dimmed_ = dimmed_copy(screenshot_);
    // The selection is cleared and told the screenshot's size before the first redraw.
    sel_.reset(screenshot_.size());
    setCursor(Qt::ArrowCursor);
    // buffer_ is built here, before the window is shown, so the first paint already has a picture.
    redraw();
}

int CaptureOverlay::run(const QImage& screenshot)
{
    // FormShow runs before the geometry and state change, so any paint they cause finds the buffer
    // ready.
    FormShow(screenshot);
    // Over the whole screen the screenshot came from.
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    // Blocks until accept_capture calls accept or right_release calls reject.
    return exec();
}

// The event point is scaled by screenshot width over window width and floored to the pixel that
// holds it: a 2880-pixel screenshot in a 1440-unit window gives ratio 2, and (100.5, 20.25)
// becomes (201, 40).
QPoint CaptureOverlay::screen_point(const QPointF& local) const
{
    // The screenshot holds device pixels; events come in the window's units.
    const qreal ratio = width() > 0 && screenshot_.width() > 0 ? qreal(screenshot_.width()) / width() : 1.0;
    // With a zero window or screenshot width the ratio stays 1, so points pass through unscaled.
    const qreal scale = ratio > 0 ? ratio : 1.0;
    return QPoint(int(std::floor(local.x() * scale)), int(std::floor(local.y() * scale)));
}

void CaptureOverlay::redraw()
{
    draw_capture_view(screenshot_, dimmed_, sel_, buffer_);
    update();
}

void CaptureOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (buffer_.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // The buffer is drawn stretched to the window, so its device pixels fill the window whatever
    // its units.
    p.drawImage(rect(), buffer_);
}

void CaptureOverlay::mousePressEvent(QMouseEvent* e)
{
    // Only the left button starts a selection action; any other press is passed as false.
    sel_.press(screen_point(e->position()), e->button() == Qt::LeftButton);
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* e)
{
    // Mouse tracking delivers moves without a button held, so the cursor shape follows hovering
    // over handles; the buffer is redrawn only when the selection says it changed.
    const bool dragged = sel_.move(screen_point(e->position()));
    setCursor(shape_of(sel_.cursor()));
    if (dragged)
        redraw();
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* e)
{
    // Only the right button takes the clear-or-close path; every other button just ends a drag.
    if (e->button() == Qt::RightButton)
        right_release();
    else
        sel_.release(false);
}

void CaptureOverlay::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        accept_capture();
}

void CaptureOverlay::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // Esc behaves exactly as a right-button release.
    case Qt::Key_Escape: right_release(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept_capture(); break;
    default: break;  // no other key does anything
    }
}

void CaptureOverlay::right_release()
{
    // Cleared repaints without the selection; Cancel closes the overlay with Rejected; None leaves
    // everything as it is.
    switch (sel_.release(true)) {
    case CaptureSelection::Release::Cleared:
        setCursor(Qt::ArrowCursor);
        redraw();
        break;
    case CaptureSelection::Release::Cancel: reject(); break;
    case CaptureSelection::Release::None: break;
    }
}

void CaptureOverlay::accept_capture()
{
    // Nothing is selected: there is nothing to write, and the overlay stays.
    const QRect area = sel_.selection().normalized();
    // An empty normalized rectangle makes Enter and double-click do nothing.
    if (area.isEmpty())
        return;
    // Without a shared counter the file is numbered 0.
    const int n = hand_over_.capture_count ? *hand_over_.capture_count : 0;
    QString why;
    // An empty path means the write failed, with the reason left in why.
    const QString path = write_capture(screenshot_, area, hand_over_.folder, n, &why);
    if (path.isEmpty()) {
        prompt_.warn(why);  // the overlay stays open with its selection
        return;
    }
    // A missing select_file counts as not found, and capture_open receives that result.
    const bool found = hand_over_.select_file && hand_over_.select_file(path);
    if (hand_over_.capture_open)
        *hand_over_.capture_open = found;
    // The counter advances only after a successful write, so a failed attempt reuses the number.
    if (hand_over_.capture_count)
        ++*hand_over_.capture_count;
    sel_.release(false);
    accept();
}

}  // namespace lumtrex
