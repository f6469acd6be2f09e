// The capture overlay's rubber band: a selection drawn, resized by eight handles
// and moved with the mouse over a frozen screen. Pure state, driven by the
// overlay's mouse events; coordinates are screen pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace lumtrex {

// Left, top, right, bottom as drawn: right may lie left of left and bottom
// above top. A point is inside only strictly between the edges.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool contains(QPoint p) const;
    bool all_zero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int width() const { return right > left ? right - left : left - right; }
    int height() const { return bottom > top ? bottom - top : top - bottom; }
    // The same area with left <= right and top <= bottom, as a QRect of
    // width() x height() pixels.
    QRect normalized() const;
    friend bool operator==(const Box& a, const Box& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

enum class CaptureCursor {
    Arrow,
    DiagonalDown,  // upper left to lower right
    DiagonalUp,    // lower left to upper right
    Vertical,
    Horizontal,
    Move,
};

// The handles in the order they are tried.
enum class Handle { TopMiddle, RightMiddle, BottomMiddle, LeftMiddle, TopLeft, TopRight, BottomRight, BottomLeft };
constexpr int kHandleCount = 8;

class CaptureSelection {
public:
    // Opening: no selection, anchor, handles, drag mode or button held.
    void reset(QSize screen);

    QSize screen() const { return screen_; }
    const Box& selection() const { return sel_; }
    // Some coordinate is not 0.
    bool has_selection() const { return !sel_.all_zero(); }
    // At least one pixel each way: the information text and the frame are drawn.
    bool visible() const { return sel_.width() >= 1 && sel_.height() >= 1; }
    const std::array<Box, kHandleCount>& handles() const { return handles_; }
    CaptureCursor cursor() const { return cursor_; }
    bool left_down() const { return left_down_; }

    // A button goes down at `p`.
    void press(QPoint p, bool left);
    // The pointer moves to `p`. True when the selection was dragged and the
    // display must be drawn again.
    bool move(QPoint p);
    enum class Release {
        None,     // nothing to do
        Cleared,  // the selection went away: draw the dimmed screen again
        Cancel,   // there was no selection: close without capturing
    };
    // A button comes up (Esc counts as the right button).
    Release release(bool right);

    // "左上角:X=100,Y=50  右下角:X=300,Y=200" for the normalized selection.
    QString position_text() const;
    // "[ESC (右键) 取消  |  回车键 (双击) 确认]"
    static QString hint_text();

private:
    void clamp();
    void place_handles();
    CaptureCursor choose_cursor(QPoint p) const;
    bool drag_handle(QPoint p);

    QSize screen_;
    Box sel_;
    QPoint anchor_;
    QPoint last_;
    std::array<Box, kHandleCount> handles_{};
    std::array<bool, kHandleCount> latched_{};
    bool move_latched_ = false;
    bool left_down_ = false;
    CaptureCursor cursor_ = CaptureCursor::Arrow;
};

}  // namespace lumtrex
