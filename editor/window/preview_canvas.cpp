/*
 * Shows the rendered picture in a scrollable canvas in one of three view modes (actual size,
 * fitted or zoomed), or in Nothing before any layout. A child surface forwards paint, resize and
 * mouse events to PreviewCanvas. relayout derives the scroll ranges, offsets and picture-to-canvas
 * scales from the mode, the canvas size and the sizes pic_w_/pic_h_, wr_/hr_ and zw_/zh_;
 * paint_canvas draws from those values. mapping and to_picture expose the same numbers, and mouse
 * input becomes either panning, which moves the bars directly, or canvas signals for the owner.
 */
#include "editor/window/preview_canvas.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumtrex {

// The drawing surface; everything it receives goes to the canvas.
class CanvasSurface : public QWidget {
public:
    explicit CanvasSurface(PreviewCanvas* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        // paint_canvas fills the whole surface, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Moves are reported without a button held, so canvasMoved also fires while the mouse only
        // hovers.
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(120, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        owner_->paint_canvas(p);
    }
    // Each resize recomputes the ranges and offsets for the new canvas size.
    void resizeEvent(QResizeEvent*) override { owner_->relayout(); }
    void mousePressEvent(QMouseEvent* e) override { owner_->press(e); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->move(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_->release(e); }
    void mouseDoubleClickEvent(QMouseEvent*) override { owner_->double_click(); }

private:
    PreviewCanvas* owner_;
};

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent)
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    box_ = new CanvasSurface(this);
    sb1_ = new QScrollBar(Qt::Horizontal, this);
    sb1_->setObjectName(QStringLiteral("ScrollBar1"));
    sb2_ = new QScrollBar(Qt::Vertical, this);
    sb2_->setObjectName(QStringLiteral("ScrollBar2"));
    sb1_->setFixedHeight(17);
    sb2_->setFixedWidth(17);
    for (QScrollBar* b : {sb1_, sb2_}) {
        // The bars start empty and disabled until a mode gives them a range.
        b->setRange(0, 0);
        b->setPageStep(0);
        b->setEnabled(false);
        // pan_busy_ is set while relayout or a pan step moves the bars, so those moves leave the
        // repaint to the single update those steps make; a scroll by the user repaints at once.
        connect(b, &QScrollBar::valueChanged, this, [this] {
            if (!pan_busy_)
                box_->update();
        });
    }
    g->addWidget(box_, 0, 0);
    g->addWidget(sb2_, 0, 1);
    g->addWidget(sb1_, 1, 0);
}

QWidget* PreviewCanvas::paint_box() const { return box_; }
QSize PreviewCanvas::canvas_size() const { return box_->size(); }

// wr_ and hr_ hold the size of the full render, against which previews and scales are measured.
void PreviewCanvas::set_rendered(const QImage& picture)
{
    shown_ = picture;
    wr_ = picture.width();
    hr_ = picture.height();
    failure_.clear();
    relayout();
}

void PreviewCanvas::set_preview(const QImage& picture)
{
    // Before any full render there is no size to stretch a preview into, so the preview is taken
    // as the rendered picture.
    if (wr_ <= 0 || hr_ <= 0) {
        set_rendered(picture);
        return;
    }
    // A preview keeps wr_, hr_ and the layout, and paint_canvas draws it into the rendered
    // picture's place.
    shown_ = picture;
    failure_.clear();
    box_->update();
}

void PreviewCanvas::show_failure(const QString& text)
{
    shown_ = QImage();
    // All sizes drop to zero, so no picture size carries over until one is loaded again.
    wr_ = hr_ = 0;
    failure_ = text;
    pic_w_ = pic_h_ = zw_ = zh_ = 0;
    relayout();
}

void PreviewCanvas::picture_loaded(int w, int h)
{
    pic_w_ = w;
    pic_h_ = h;
    // The zoom size restarts at the picture's own size, so zooming steps from 100 %.
    zw_ = w;
    zh_ = h;
    // The view mode stays from one picture to the next, but a picture larger
    // than the canvas opens fitted: at its own size or zoomed to 100 % it
    // would show only its top-left corner.
    const QSize c = canvas_size();
    if ((mode_ == ActualSize || mode_ == Zoom) && (w > c.width() || h > c.height())) {
        mode_ = Fit;
        // Fit mode never scrolls, so both bars are emptied here; the fitted offsets and scales
        // come from the next relayout.
        for (QScrollBar* b : {sb1_, sb2_}) {
            b->setValue(0);
            b->setRange(0, 0);
            b->setEnabled(false);
        }
        return;
    }
    // In zoom mode, the scales are refreshed against the current rendered size.
    if (mode_ == Zoom && wr_ > 0 && hr_ > 0) {
        scale_x_ = double(zw_) / wr_;
        scale_y_ = double(zh_) / hr_;
    }
}

void PreviewCanvas::reset_for_opening()
{
    for (QScrollBar* b : {sb1_, sb2_}) {
        b->setValue(0);
        b->setEnabled(false);
    }
    scale_x_ = scale_y_ = 1.0;
    mouse_down_ = false;
    const QSize c = canvas_size();
    // A picture that fits the canvas opens at its own size; a larger one opens fitted.
    mode_ = (pic_w_ <= c.width() && pic_h_ <= c.height()) ? ActualSize : Fit;
    relayout();
}

void PreviewCanvas::set_range(QScrollBar* bar, int displayed, int canvas)
{
    // scroll_range decides from the displayed and canvas lengths whether a bar is needed, and its
    // maximum.
    const ScrollRange r = scroll_range(displayed, canvas);
    if (r.enabled) {
        bar->setEnabled(true);
        bar->setRange(0, r.maximum);  // keeps the position within range
        bar->setPageStep(canvas);
    } else {
        // Zeroing the value before shrinking the range leaves a disabled bar at 0.
        bar->setValue(0);
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
}

// Works out the scroll ranges, offsets and scales of the current mode, then repaints.
void PreviewCanvas::relayout()
{
    const int wc = box_->width(), hc = box_->height();
    const int wr = wr_, hr = hr_;
    pan_busy_ = true;
    switch (mode_) {
    case Nothing:
        break;
    case ActualSize:
        zw_ = pic_w_;
        zh_ = pic_h_;
        set_range(sb1_, zw_, wc);
        set_range(sb2_, zh_, hc);
        // A picture larger than the canvas in either direction starts at the corner and scrolls.
        // Otherwise it is centred by the rendered size: a 400x300 render in a 1000x700 canvas sits
        // at (300, 200).
        if (wc < pic_w_ || hc < pic_h_) {
            offset_x_ = offset_y_ = 0;
        } else {
            offset_x_ = wc / 2 - wr / 2;
            offset_y_ = hc / 2 - hr / 2;
        }
        break;
    case Fit: {
        // Fit has no scrolling; fit_rect gives the fitted size and its offset inside the canvas.
        const ViewRect r = fit_rect(pic_w_, pic_h_, wc, hc);
        zw_ = r.width();
        zh_ = r.height();
        offset_x_ = r.left;
        offset_y_ = r.top;
        // The scales map rendered pixels to canvas pixels; they are skipped while no render
        // exists, which avoids a division by zero.
        if (wr > 0 && hr > 0) {
            scale_x_ = double(r.width()) / wr;
            scale_y_ = double(r.height()) / hr;
        }
        break;
    }
    case Zoom:
        set_range(sb1_, zw_, wc);
        set_range(sb2_, zh_, hc);
        if (wr > 0 && hr > 0) {
            scale_x_ = double(zw_) / wr;
            scale_y_ = double(zh_) / hr;
        }
        // An axis larger than the canvas scrolls from offset 0, and a smaller one is centred: zh_
        // 300 in hc 700 gives offset_y_ 200.
        if (zw_ > wc && zh_ > hc) {
            offset_x_ = offset_y_ = 0;
        } else if (zw_ > wc) {
            offset_x_ = 0;
            offset_y_ = (hc - zh_) / 2;
        } else if (zh_ > hc) {
            offset_x_ = (wc - zw_) / 2;
            offset_y_ = 0;
        } else {
            offset_x_ = wc / 2 - zw_ / 2;
            offset_y_ = hc / 2 - zh_ / 2;
        }
        break;
    }
    pan_busy_ = false;
    box_->update();
}

void PreviewCanvas::paint_canvas(QPainter& p)
{
    const int wc = box_->width(), hc = box_->height();
    p.fillRect(0, 0, wc, hc, Qt::black);
    if (!failure_.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(QRect(8, 8, wc - 16, hc - 16), Qt::AlignCenter | Qt::TextWordWrap, failure_);
        return;
    }
    if (mode_ == Nothing || shown_.isNull())
        return;
    const int sx = sb1_->value(), sy = sb2_->value();
    // No smoothing: pixels are repeated or dropped.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    switch (mode_) {
    case ActualSize:
        // The stretched preview follows the same placement as the full render: scrolled when the
        // picture overflows the canvas, centred otherwise.
        if (shown_.size() != rendered_size()) {
            // A quick render stretched over the place of the rendered picture.
            const QPoint at = (wc < pic_w_ || hc < pic_h_) ? QPoint(-sx, -sy) : QPoint(offset_x_, offset_y_);
            p.drawImage(QRect(at, rendered_size()), shown_);
        } else if (wc < pic_w_ || hc < pic_h_) {
            // Only the visible part of the picture, starting at the scroll positions, is copied.
            p.drawImage(QPoint(0, 0), shown_, QRect(sx, sy, wc, hc));
        } else {
            p.drawImage(QPoint(offset_x_, offset_y_), shown_);
        }
        break;
    case Fit:
        p.drawImage(QRect(offset_x_, offset_y_, zw_, zh_), shown_);
        break;
    case Zoom: {
        // The zoomed picture placed so that its scrolled part lands where the
        // view shows it; the painter clips to the canvas.
        const int left = zw_ > wc ? -sx : offset_x_;
        const int top = zh_ > hc ? -sy : offset_y_;
        p.drawImage(QRect(left, top, zw_, zh_), shown_);
        break;
    }
    case Nothing:
        break;
    }
}

void PreviewCanvas::actual_size()
{
    mode_ = ActualSize;
    // The bars are sized from the picture and then reset to the top left before relayout.
    set_range(sb1_, pic_w_, box_->width());
    set_range(sb2_, pic_h_, box_->height());
    sb1_->setValue(0);
    sb2_->setValue(0);
    scale_x_ = scale_y_ = 1.0;
    relayout();
}

void PreviewCanvas::fit()
{
    mode_ = Fit;
    for (QScrollBar* b : {sb1_, sb2_}) {
        b->setValue(0);
        b->setRange(0, 0);
        b->setEnabled(false);
    }
    relayout();
}

bool PreviewCanvas::zoom(bool in)
{
    // zoomed_size gives nothing when no further step is possible; the mode then stays as it is and
    // false reports this.
    const auto next = zoomed_size(ViewSize{zw_, zh_}, in);
    if (!next)
        return false;
    mode_ = Zoom;
    zw_ = next->width;
    zh_ = next->height;
    relayout();
    return true;
}

void PreviewCanvas::start_pan()
{
    // With no scrollable axis there is nothing to pan, so the cursor is left unchanged.
    if (!sb1_->isEnabled() && !sb2_->isEnabled())
        return;
    set_pan_mode(true);
}

void PreviewCanvas::set_pan_mode(bool on) { box_->setCursor(on ? Qt::SizeAllCursor : Qt::ArrowCursor); }

// Pan mode has no flag of its own; it is read back from the surface cursor.
bool PreviewCanvas::pan_mode() const { return box_->cursor().shape() == Qt::SizeAllCursor; }

ViewMapping PreviewCanvas::mapping() const
{
    ViewMapping m;
    m.scroll_x = sb1_->value();
    m.scroll_y = sb2_->value();
    m.offset_x = offset_x_;
    m.offset_y = offset_y_;
    m.scale_x = scale_x_;
    m.scale_y = scale_y_;
    return m;
}

QPointF PreviewCanvas::to_picture(const QPoint& c) const
{
    // Each axis undoes its scroll, offset and scale separately through canvas_to_picture.
    return {canvas_to_picture(c.x(), sb1_->value(), offset_x_, scale_x_),
            canvas_to_picture(c.y(), sb2_->value(), offset_y_, scale_y_)};
}

void PreviewCanvas::press(QMouseEvent* e)
{
    mouse_down_ = true;
    const QPoint pos = e->position().toPoint();
    last_x_ = pos.x();
    last_y_ = pos.y();
    // A right press ends pan mode, and that same press then goes to the owner as a canvas press.
    if (e->button() == Qt::RightButton)
        set_pan_mode(false);
    // In pan mode a press only records the start point of the drag.
    if (!pan_mode())
        emit canvasPressed(e);
}

void PreviewCanvas::move(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (mouse_down_ && pan_mode() && (e->buttons() != Qt::NoButton)) {
        // One pan step: both bars move, one repaint.
        pan_busy_ = true;
        // Dragging moves the view against the mouse: moving from x 100 to x 90 raises the
        // horizontal bar by 10.
        if (sb1_->isEnabled())
            sb1_->setValue(sb1_->value() + (last_x_ - pos.x()));
        if (sb2_->isEnabled())
            sb2_->setValue(sb2_->value() + (last_y_ - pos.y()));
        pan_busy_ = false;
        last_x_ = pos.x();
        last_y_ = pos.y();
        box_->update();
        return;
    }
    emit canvasMoved(e);
}

void PreviewCanvas::release(QMouseEvent* e)
{
    // Releases are reported only after a press the canvas saw; a double click clears mouse_down_,
    // so its release emits nothing.
    const bool was_down = mouse_down_;
    mouse_down_ = false;
    if (was_down && !pan_mode())
        emit canvasReleased(e);
}

// Qt delivers the second press of a double click as the double click itself,
// so no stray press follows the full-screen view.
void PreviewCanvas::double_click()
{
    // Clearing the press keeps the release that follows from being reported or continuing a pan.
    mouse_down_ = false;
    emit fullScreenRequested();
}

}  // namespace lumtrex
