// What the capture overlay shows: the frozen screen dimmed, the selection in its
// own colours with a dotted frame, eight handles and two lines of text above it.
#pragma once

#include <QColor>
#include <QImage>

namespace lumtrex {

class CaptureSelection;

// Frame, handles and the text's background: red 255, green 0, blue 150.
inline QColor capture_colour() { return QColor(255, 0, 150); }

// The screenshot with every colour channel halved (shifted right by one bit), 32 bits.
QImage dimmed_copy(const QImage& screenshot);

// Draws the display buffer (24 bits, the screenshot's size) for the selection:
// the dimmed copy; when the selection is at least one pixel each way, the hint
// and position lines at (xmin, ymin - 33) and (xmin, ymin - 20) in white on the
// capture colour, the screenshot's own pixels inside the selection, the dotted
// frame and the handles.
void draw_capture_view(const QImage& screenshot, const QImage& dimmed, const CaptureSelection& sel, QImage& buffer);

}  // namespace lumtrex
