#include "editor/shape_replay.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace lumtrex {

namespace {

// Coordinates handed to QPainter are held well inside the range its rasteriser
// works in; anything that far out lies outside every picture anyway.
constexpr int kFar = 1 << 22;
QPoint qp(IPoint p) { return {std::clamp(p.x, -kFar, kFar), std::clamp(p.y, -kFar, kFar)}; }

QPen stroke_pen(const ShapeRecord& r)
{
    QPen pen(QColor(r.colour.r, r.colour.g, r.colour.b));
    pen.setWidth(r.width);
    // A one-pixel line leaves out its end pixel, as a plain line-to does; wider
    // pens end and join round.
    if (r.width <= 1) {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

void set_fill(QPainter& p, const ShapeRecord& r)
{
    if (r.solid)
        p.setBrush(QColor(r.colour.r, r.colour.g, r.colour.b));
    else
        p.setBrush(Qt::NoBrush);
}

QRect box(IPoint a, IPoint b)
{
    return QRect(qp(a), qp(b)).normalized();
}

// The eraser's squares come from the source picture in the work picture's
// format; converted once per render, only when the formats differ.
class EraserSource {
public:
    EraserSource(const Bitmap& source, const Bitmap& work) : source_(source), work_(work) {}
    const Bitmap* get()
    {
        if (source_.format() == work_.format())
            return &source_;
        if (!converted_)
            converted_ = convert(source_, work_.format());
        return converted_->empty() ? nullptr : &*converted_;
    }

private:
    const Bitmap& source_;
    const Bitmap& work_;
    std::optional<Bitmap> converted_;
};

void erase(Bitmap& work, EraserSource& src, const ShapeRecord& r)
{
    if (r.points.size() < 2)
        return;
    const Bitmap* s = src.get();
    if (!s)
        return;
    const int n = r.width;
    const int w = std::min(work.width(), s->width());
    const int h = std::min(work.height(), s->height());
    if (w <= 0 || h <= 0)
        return;
    const int bpp = work.bits() / 8;
    // Only centres whose square can touch the picture are walked.
    const IBox reach{-n, -n, w - 1 + n, h - 1 + n};
    QRect last;
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
        for (const IPoint c : eraser_centres(r.points[i], r.points[i + 1], &reach)) {
            const long long x0 = std::max<long long>(0, (long long)c.x - n);
            const long long y0 = std::max<long long>(0, (long long)c.y - n);
            const long long x1 = std::min<long long>(w, (long long)c.x + n);
            const long long y1 = std::min<long long>(h, (long long)c.y + n);
            if (x0 >= x1 || y0 >= y1)
                continue;
            const QRect rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
            // Every square copies the same source pixels, so repeating the one
            // just copied changes nothing (wide erasers cover the whole picture).
            if (rect == last)
                continue;
            last = rect;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                std::memcpy(work.row(y) + std::size_t(rect.left()) * bpp, s->row(y) + std::size_t(rect.left()) * bpp,
                            std::size_t(rect.width()) * bpp);
        }
    }
}

void draw_arrow(QPainter& p, const ShapeRecord& r)
{
    if (r.points.size() < 2)
        return;
    const IPoint s = r.points.front(), e = r.points.back();
    const ArrowShape a = arrow_shape(s, e, r.param_x, r.param_y);
    p.drawLine(qp(s), qp(a.shaft_end));
    const QPolygon head({qp(a.tip), qp(a.left), qp(a.right), qp(a.tip)});
    if (r.solid) {
        set_fill(p, r);
        p.drawPolygon(head);
    } else {
        p.drawPolyline(head);
    }
}

}  // namespace

void replay_shapes(Bitmap& work, const Bitmap& source, const ShapeList& list)
{
    if (work.empty() || list.empty() || (work.format() != PixelFormat::Bit24 && work.format() != PixelFormat::Bit32))
        return;
    const std::vector<ShapeRecord> records = shape_records(list);
    if (records.empty())
        return;
    EraserSource eraser(source, work);
    QImage img = work.wrap(false);
    std::optional<QPainter> painter;
    auto paint = [&]() -> QPainter& {
        if (!painter) {
            painter.emplace(&img);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        return *painter;
    };
    for (const ShapeRecord& r : records) {
        if (r.tool == ShapeTool::Eraser) {
            // The eraser writes the pixels directly: finish what the painter holds first.
            if (painter)
                painter.reset();
            erase(work, eraser, r);
            continue;
        }
        if (r.points.size() < 2)
            continue;  // no end point: nothing drawn
        QPainter& p = paint();
        p.setPen(stroke_pen(r));
        p.setBrush(Qt::NoBrush);
        switch (r.tool) {
        case ShapeTool::Pen:
        case ShapeTool::Line:
            for (std::size_t i = 0; i + 1 < r.points.size(); ++i)
                p.drawLine(qp(r.points[i]), qp(r.points[i + 1]));
            break;
        case ShapeTool::Ellipse:
            set_fill(p, r);
            p.drawEllipse(box(r.points.front(), r.points.back()));
            break;
        case ShapeTool::RoundRect: {
            set_fill(p, r);
            const double arc = std::fabs(double(r.param_y));
            const QRect b = box(r.points.front(), r.points.back());
            if (arc == 0)
                p.drawRect(b);
            else
                p.drawRoundedRect(b, arc / 2.0, arc / 2.0, Qt::AbsoluteSize);
            break;
        }
        case ShapeTool::Arrow: draw_arrow(p, r); break;
        default: break;
        }
    }
}

}  // namespace lumtrex
