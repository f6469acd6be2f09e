// The editor's preview: the canvas `PaintBox1` with its scroll bars
// `ScrollBar1` (under it) and `ScrollBar2` (right of it). It shows the last
// rendered picture in one of three view modes (actual size, fitted, zoomed),
// never renders, and maps canvas positions to picture pixels.
//
// For the mouse work on the preview (placement, crop handles, drawing): the
// canvas reports presses, moves and releases that are not part of a pan with
// canvasPressed / canvasMoved / canvasReleased, and mapping() / to_picture()
// turn their positions into picture coordinates.
#pragma once

#include "editor/view_mapping.h"

#include <QImage>
#include <QWidget>

class QScrollBar;

namespace lumtrex {

class CanvasSurface;  // the drawing surface "PaintBox1" (the main window has a PaintBox class of its own)

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    enum ViewMode { Nothing = 0, ActualSize = 1, Fit = 2, Zoom = 3 };

    explicit PreviewCanvas(QWidget* parent = nullptr);

    // The rendered picture to show (work_bmp); repaints.
    void set_rendered(const QImage& picture);
    // A quick render, smaller than the rendered picture: shown in the place
    // and at the size of the last rendered picture, which the mapping keeps.
    void set_preview(const QImage& picture);
    // The last rendered picture, or the quick render shown in its place.
    const QImage& rendered() const { return shown_; }
    // The size of the last rendered picture (work_bmp), even while a quick
    // render is shown.
    QSize rendered_size() const { return {wr_, hr_}; }
    bool showing_preview() const { return !shown_.isNull() && shown_.size() != rendered_size(); }
    // The picture of the shown row could not be loaded: no picture, `text`
    // in its place, until the next rendered picture.
    void show_failure(const QString& text);
    const QString& failure() const { return failure_; }
    // A picture was loaded: its size is the picture size, and the displayed
    // size returns to it. The view mode stays, except that a picture larger
    // than the canvas is fitted rather than shown at 100 %.
    void picture_loaded(int w, int h);
    // At opening: scroll bars off, scales 1, then actual size when the picture
    // fits the canvas, else fitted.
    void reset_for_opening();

    // The view buttons.
    void actual_size();             // "实际尺寸"
    void fit();                     // "画布尺寸"
    bool zoom(bool in);             // "放大" / "缩小"; false when the zoom cannot grow further
    // "移动": pan mode when there is something to scroll.
    void start_pan();
    void set_pan_mode(bool on);
    bool pan_mode() const;

    ViewMode view_mode() const { return mode_; }
    QSize canvas_size() const;
    QSize displayed_size() const { return {zw_, zh_}; }
    ViewMapping mapping() const;
    // A canvas position in picture pixels, unrounded.
    QPointF to_picture(const QPoint& canvas_pos) const;
    QScrollBar* h_bar() const { return sb1_; }
    QScrollBar* v_bar() const { return sb2_; }
    QWidget* paint_box() const;
    bool mouse_down() const { return mouse_down_; }
    void clear_mouse_down() { mouse_down_ = false; }

signals:
    void canvasPressed(QMouseEvent* e);
    void canvasMoved(QMouseEvent* e);
    void canvasReleased(QMouseEvent* e);
    // A double click on the canvas: the full-screen view.
    void fullScreenRequested();

private:
    friend class CanvasSurface;
    void relayout();
    void set_range(QScrollBar* bar, int displayed, int canvas);
    void paint_canvas(QPainter& p);
    void press(QMouseEvent* e);
    void move(QMouseEvent* e);
    void release(QMouseEvent* e);
    void double_click();

    CanvasSurface* box_;
    QScrollBar* sb1_;
    QScrollBar* sb2_;
    QImage shown_;
    QString failure_;
    ViewMode mode_ = Nothing;
    int pic_w_ = 0, pic_h_ = 0;  // picture (source) size
    int zw_ = 0, zh_ = 0;        // displayed size (zoom_bmp)
    int wr_ = 0, hr_ = 0;        // rendered size (work_bmp)
    double scale_x_ = 1, scale_y_ = 1;
    int offset_x_ = 0, offset_y_ = 0;
    bool pan_busy_ = false;
    bool mouse_down_ = false;
    int last_x_ = 0, last_y_ = 0;
};

}  // namespace lumtrex
