/*
 * Keeps the rubber-band state of the capture overlay. press sets where a drag starts. move drags a
 * latched handle, shifts the whole box, or draws a new box from the anchor. release ends the drag
 * and, for the right button, clears the box or asks to cancel. Handles are placed again after each
 * drag, and choose_cursor reads them, so the cursor follows the handles of the last drag.
 */
#include "tools/capture/capture_selection.h"

#include <algorithm>

namespace lumtrex {

// The comparisons are strict, so a point on an edge is outside and a box one pixel wide contains
// no point.
bool Box::contains(QPoint p) const
{
    return p.x() > std::min(left, right) && p.x() < std::max(left, right) && p.y() > std::min(top, bottom) &&
           p.y() < std::max(top, bottom);
}

QRect Box::normalized() const { return QRect(std::min(left, right), std::min(top, bottom), width(), height()); }

void CaptureSelection::reset(QSize screen)
{
    screen_ = screen;
    sel_ = {};
    anchor_ = last_ = {};
    handles_ = {};
    latched_ = {};
    move_latched_ = false;
    left_down_ = false;
    cursor_ = CaptureCursor::Arrow;
}

void CaptureSelection::press(QPoint p, bool left)
{
    if (left)
        left_down_ = true;
    if (cursor_ == CaptureCursor::Arrow || cursor_ == CaptureCursor::Move)
        anchor_ = last_ = p;
    // Each press lets go of latched handles and move mode, so a drag sticks to what it grabbed
    // only until the button goes down again.
    latched_ = {};
    move_latched_ = false;
}

void CaptureSelection::clamp()
{
    // Edges may reach the screen's far border, one past the last pixel.
    const int w = screen_.width(), h = screen_.height();
    sel_.left = std::clamp(sel_.left, 0, w);
    sel_.right = std::clamp(sel_.right, 0, w);
    sel_.top = std::clamp(sel_.top, 0, h);
    sel_.bottom = std::clamp(sel_.bottom, 0, h);
}

void CaptureSelection::place_handles()
{
    // Midpoints halve the signed extent, truncating toward zero.
    const int mid_x = sel_.left + (sel_.right - sel_.left) / 2;
    const int mid_y = sel_.top + (sel_.bottom - sel_.top) / 2;
    const QPoint centres[kHandleCount] = {
        {mid_x, sel_.top},       {sel_.right, mid_y}, {mid_x, sel_.bottom},      {sel_.left, mid_y},
        {sel_.left, sel_.top},   {sel_.right, sel_.top}, {sel_.right, sel_.bottom}, {sel_.left, sel_.bottom},
    };
    // Each handle spans its centre ±5, but with strict containment only the 9x9 points inside it
    // hit.
    for (int i = 0; i < kHandleCount; ++i)
        handles_[std::size_t(i)] = {centres[i].x() - 5, centres[i].y() - 5, centres[i].x() + 5, centres[i].y() + 5};
}

CaptureCursor CaptureSelection::choose_cursor(QPoint p) const
{
    auto over = [&](Handle h) { return handles_[std::size_t(h)].contains(p); };
    // Reversed one way only, the corners' diagonals trade places.
    const bool swapped = (sel_.right < sel_.left) != (sel_.bottom < sel_.top);
    // Later checks override earlier ones: side handles beat corners, and a point inside the box
    // shows Move even over a handle.
    CaptureCursor c = CaptureCursor::Arrow;
    if (over(Handle::TopLeft) || over(Handle::BottomRight))
        c = swapped ? CaptureCursor::DiagonalUp : CaptureCursor::DiagonalDown;
    if (over(Handle::TopRight) || over(Handle::BottomLeft))
        c = swapped ? CaptureCursor::DiagonalDown : CaptureCursor::DiagonalUp;
    if (over(Handle::TopMiddle) || over(Handle::BottomMiddle))
        c = CaptureCursor::Vertical;
    if (over(Handle::LeftMiddle) || over(Handle::RightMiddle))
        c = CaptureCursor::Horizontal;
    if (sel_.contains(p))
        c = CaptureCursor::Move;
    return c;
}

bool CaptureSelection::drag_handle(QPoint p)
{
    // A selection of 10 pixels or less each way is never resized by its handles.
    if (sel_.width() <= 10 || sel_.height() <= 10)
        return false;
    for (int i = 0; i < kHandleCount; ++i) {
        // A grabbed handle stays latched, so a fast pointer that leaves its hit box keeps dragging
        // it; only the first match in Handle order moves.
        if (!handles_[std::size_t(i)].contains(p) && !latched_[std::size_t(i)])
            continue;
        latched_[std::size_t(i)] = true;
        switch (Handle(i)) {
        case Handle::TopMiddle: sel_.top = anchor_.ry() = p.y(); break;
        case Handle::RightMiddle: sel_.right = p.x(); break;
        case Handle::BottomMiddle: sel_.bottom = p.y(); break;
        case Handle::LeftMiddle: sel_.left = anchor_.rx() = p.x(); break;
        case Handle::TopLeft:
            sel_.left = anchor_.rx() = p.x();
            sel_.top = anchor_.ry() = p.y();
            break;
        case Handle::TopRight:
            sel_.top = anchor_.ry() = p.y();
            sel_.right = p.x();
            break;
        case Handle::BottomRight:
            sel_.right = p.x();
            sel_.bottom = p.y();
            break;
        case Handle::BottomLeft:
            sel_.left = anchor_.rx() = p.x();
            sel_.bottom = p.y();
            break;
        }
        return true;
    }
    return false;
}

bool CaptureSelection::move(QPoint p)
{
    clamp();
    // The cursor is updated on every move, button held or not; only a held left button changes the
    // box.
    cursor_ = choose_cursor(p);
    if (!left_down_)
        return false;
    if (!drag_handle(p)) {
        // A drag begun inside the box stays a move even after the pointer leaves it; otherwise a
        // new box runs from the anchor to the pointer.
        if (cursor_ == CaptureCursor::Move || move_latched_) {
            move_latched_ = true;
            // Example: last (10,10) to (13,8) shifts every edge by 3 and -2. The clamp afterwards
            // squeezes a box pushed against the border instead of stopping it.
            const QPoint d = p - last_;
            sel_.left += d.x();
            sel_.right += d.x();
            sel_.top += d.y();
            sel_.bottom += d.y();
            last_ = p;
        } else {
            sel_ = {anchor_.x(), anchor_.y(), p.x(), p.y()};
        }
    }
    clamp();
    // The anchor follows the drawn left/top corner, so the next step of a freshly drawn box starts
    // from the same clamped corner.
    anchor_ = {sel_.left, sel_.top};
    place_handles();
    return true;
}

CaptureSelection::Release CaptureSelection::release(bool right)
{
    left_down_ = false;
    if (!right)
        return Release::None;
    // A right release with a box only clears it and keeps the overlay open; with no box it
    // cancels.
    if (!has_selection())
        return Release::Cancel;
    sel_ = {};
    handles_ = {};  // no stale handle keeps changing the cursor
    latched_ = {};
    move_latched_ = false;
    cursor_ = CaptureCursor::Arrow;
    return Release::Cleared;
}

QString CaptureSelection::position_text() const
{
    // Right and bottom are left + width and top + height of the normalized box, one past its last
    // pixel.
    const QRect r = sel_.normalized();
    return QStringLiteral("左上角:X=%1,Y=%2  右下角:X=%3,Y=%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

QString CaptureSelection::hint_text() { return QStringLiteral("[ESC (右键) 取消  |  回车键 (双击) 确认]"); }

}  // namespace lumtrex
