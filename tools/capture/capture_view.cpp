#include "tools/capture/capture_view.h"

#include "tools/capture/capture_selection.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace lumtrex {

QImage dimmed_copy(const QImage& screenshot)
{
    QImage out = screenshot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* p = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            p[x] = 0xff000000u | ((p[x] >> 1) & 0x007f7f7fu);
    }
    return out;
}

namespace {

// The two lines stand 13 pixels apart: each is drawn in a box of that height.
constexpr int kLineHeight = 13;

// Text with its top-left corner at (x, y), white on the capture colour, its ink
// centred in the line's box.
void label(QPainter& p, int x, int y, const QString& text)
{
    QFont font = p.font();
    font.setPixelSize(kLineHeight - 2);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(text);
    p.fillRect(QRect(x, y, fm.horizontalAdvance(text) + 2, kLineHeight), capture_colour());
    p.setPen(Qt::white);
    p.drawText(QPoint(x + 1, y + (kLineHeight - ink.height()) / 2 - ink.top()), text);
}

// An outline of dotted one-pixel lines around the pixels left..right-1, top..bottom-1.
void dotted_frame(QPainter& p, const QRect& r)
{
    QPen pen(capture_colour());
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

void draw_capture_view(const QImage& screenshot, const QImage& dimmed, const CaptureSelection& sel, QImage& buffer)
{
    if (buffer.size() != screenshot.size() || buffer.format() != QImage::Format_RGB888)
        buffer = QImage(screenshot.size(), QImage::Format_RGB888);
    QPainter p(&buffer);
    p.drawImage(0, 0, dimmed);
    if (!sel.visible())
        return;
    const QRect r = sel.selection().normalized();
    label(p, r.left(), r.top() - 33, CaptureSelection::hint_text());
    label(p, r.left(), r.top() - 20, sel.position_text());
    p.drawImage(r.topLeft(), screenshot, r);
    dotted_frame(p, r);
    for (const Box& h : sel.handles()) {
        const QRect hr = h.normalized();
        p.fillRect(hr, capture_colour());
        dotted_frame(p, hr);
    }
}

}  // namespace lumtrex
