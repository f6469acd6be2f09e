/*
 * Filters mouse events on the preview canvas's paint box and turns drags into edits of the fields
 * on the current settings page. A press records the start position and the crop line under the
 * pointer, and on the drawing page it starts a shape. On a move, crop lines are checked first,
 * then the colour pick; in pan mode the event is left to the canvas, and otherwise second_stage
 * sends the step to the date, text or logo position, the crop rectangle, or the growing shape.
 * Each step writes field text through write, calls uppic once and saves the position in
 * last_x_/last_y_ so the next step measures from there. The cursor shape serves as the mode: a
 * cross means colour pick and the all-directions cursor means pan.
 */
#include "editor/window/canvas_mouse.h"

#include "editor/view_mapping.h"
#include "editor/window/crop_tab.h"
#include "editor/window/date_tab.h"
#include "editor/window/drawing_tools.h"
#include "editor/window/editor_window.h"
#include "editor/window/form_kit.h"
#include "editor/window/logo_tab.h"
#include "editor/window/position_edits.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/text_tab.h"
#include "imaging/prompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace lumtrex {

namespace {
// Tab indices of PageControl1; they also index on_.
enum Page { DatePage = 0, TextPage = 1, LogoPage = 2, DrawPage = 4, CropPage = 5 };
// Field order of pct_ and px_.
enum { Left, Top, Right, Bottom };
}  // namespace

CanvasMouse::CanvasMouse(Tbatpic& window, DrawingTools* tools, Prompt& prompt)
    : QObject(&window), w_(window), canvas_(window.canvas()), tools_(tools), prompt_(prompt)
{
    // These lookups run once, so the tabs and their fields must already exist when this object is
    // built.
    pages_ = w_.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    crop_ = w_.findChild<CropTab*>();
    // Entry i is the enable box of page i; pages 3 and 6 have none, so page_on is false for them.
    const char* boxes[7] = {"CheckBox1", "CheckBox12", "CheckBox19", nullptr, "CheckBox17", "CheckBox28", nullptr};
    for (int i = 0; i < 7; ++i)
        if (boxes[i])
            on_[i] = w_.findChild<QCheckBox*>(QLatin1String(boxes[i]));
    by_percent_ = w_.findChild<QRadioButton*>(QStringLiteral("RadioButton13"));
    const char* pct[4] = {"LabeledEdit6", "LabeledEdit4", "LabeledEdit3", "LabeledEdit2"};
    const char* px[4] = {"LabeledEdit12", "LabeledEdit13", "LabeledEdit14", "LabeledEdit15"};
    for (int i = 0; i < 4; ++i) {
        pct_[i] = crop_->findChild<QLineEdit*>(QLatin1String(pct[i]));
        px_[i] = crop_->findChild<QLineEdit*>(QLatin1String(px[i]));
    }
    // As an event filter the object sees the paint box's events before the box does; a true return
    // keeps an event from it.
    canvas_->paint_box()->installEventFilter(this);

    // Choosing a tool returns to the arrow; a pick request sets the cross that press and move
    // test.
    connect(tools_, &DrawingTools::toolClicked, this, [this] { set_cursor(Qt::ArrowCursor); });
    connect(tools_, &DrawingTools::pickRequested, this, [this] { set_cursor(Qt::CrossCursor); });
    connect(tools_, &DrawingTools::undoLastRequested, this, &CanvasMouse::undo_last);
    connect(tools_, &DrawingTools::undoAllRequested, this, &CanvasMouse::undo_all);
}

void CanvasMouse::set_cursor(Qt::CursorShape c) { canvas_->paint_box()->setCursor(c); }
Qt::CursorShape CanvasMouse::cursor() const { return canvas_->paint_box()->cursor().shape(); }

bool CanvasMouse::page_on(int page) const
{
    // True only when the page is the current tab and its enable box exists and is checked, so at
    // most one page is on at a time.
    return pages_->currentIndex() == page && on_[page] && on_[page]->isChecked();
}

bool CanvasMouse::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != canvas_->paint_box())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent*>(e));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent*>(e));
    case QEvent::MouseButtonRelease:
        // Release is never consumed, so the canvas also sees the end of its pan.
        release();
        return false;
    case QEvent::MouseButtonDblClick:
        // Without this reset, a move after the double click would still count as a drag.
        mouse_down_ = false;  // the full-screen view takes over
        return false;
    default:
        return false;
    }
}

bool CanvasMouse::press(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton)
        canvas_->set_pan_mode(false);  // the arrow again: also ends the colour pick
    mouse_down_ = true;
    // A press in pick mode takes the colour at once and is kept from the canvas.
    if (cursor() == Qt::CrossCursor) {
        pick_colour(pos);
        return true;
    }
    last_x_ = pos.x();
    last_y_ = pos.y();
    // The held line is cleared first, so line_under finds the line by position alone.
    held_.clear();
    // The line under the pointer at the press is the one this drag moves, however
    // far the first move goes.
    if (cursor() != Qt::SizeAllCursor && page_on(CropPage))
        held_.hold(line_under(pos));
    drawing_ = false;
    if (cursor() != Qt::SizeAllCursor && page_on(DrawPage) && tools_->tool() != ShapeTool::None) {
        drawing_ = true;
        draw_tool_ = tools_->tool();
        // The shape list's size before the press marks where this drag's record starts;
        // second_stage compares against it.
        record_start_ = w_.shapes().size();
        w_.shapes().press(draw_tool_, picture_point(pos.x(), pos.y(), canvas_->mapping()), tools_->options());
    }
    return false;  // the canvas notes the press too (pan)
}

bool CanvasMouse::move(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Runs before the button test so the hover cursor updates with no button held; it consumes the
    // move only when it drags a line.
    if (page_on(CropPage) && crop_stage(pos))
        return true;
    if (!mouse_down_)
        return false;
    if (cursor() == Qt::CrossCursor) {
        pick_colour(pos);
        return true;
    }
    // Moves in pan mode pass through to the canvas untouched.
    if (cursor() == Qt::SizeAllCursor)
        return false;  // the canvas pans
    second_stage(pos);
    return true;
}

void CanvasMouse::release()
{
    mouse_down_ = false;
    held_.clear();
    drawing_ = false;
}

// Crop lines under the mouse, with or without a button held: the hover cursor,
// and with the button held the line follows the mouse until the release.
bool CanvasMouse::crop_stage(const QPoint& pos)
{
    // The arrow is set first so the split cursor stays only while a line is under the pointer.
    set_cursor(Qt::ArrowCursor);
    const CropLine line = line_under(pos);
    // No line here: move goes on, and on the crop page second_stage then moves the whole
    // rectangle.
    if (line == CropLine::None)
        return false;
    set_cursor(line == CropLine::Left || line == CropLine::Right ? Qt::SplitHCursor : Qt::SplitVCursor);
    if (!mouse_down_)
        return false;
    // Holding the line keeps the drag on it even after the pointer outruns its band.
    held_.hold(line);
    line_step(line, pos);
    last_x_ = pos.x();
    last_y_ = pos.y();
    w_.uppic();
    return true;
}

CropLine CanvasMouse::line_under(const QPoint& pos) const
{
    // Bands are measured in picture coordinates, with a width from each axis's view scale; held_
    // lets the held line win over position.
    const QPointF m = canvas_->to_picture(pos);
    const ViewMapping v = canvas_->mapping();
    return crop_line_at(crop_lines(), m.x(), m.y(), held_, crop_band(v.scale_x), crop_band(v.scale_y));
}

bool CanvasMouse::percent_mode() const { return by_percent_->isChecked(); }

CropLines CanvasMouse::crop_lines() const
{
    const QSize r = canvas_->rendered_size();
    // Percent mode turns the four percentages into lines via the rendered size.
    if (percent_mode())
        return percent_crop_lines(percent_field(pct_[Left]->text()), percent_field(pct_[Top]->text()),
                                  percent_field(pct_[Right]->text()), percent_field(pct_[Bottom]->text()),
                                  r.width(), r.height());
    // Pixel mode reads the four pixel fields; each value starts at 0 before text_int reads into
    // it.
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        text_int(px_[i]->text(), v[i]);
    return CropLines{double(v[Left]), double(v[Top]), double(v[Right]), double(v[Bottom])};
}

void CanvasMouse::write(SettingsTab* page, QLineEdit* e, const QString& text)
{
    // The page's dragging flag is raised around setText, so the page's own change handling runs
    // but its render is held back until the caller's uppic.
    page->set_dragging(true);
    e->setText(text);
    e->setCursorPosition(0);  // long percentages show their leading digits
    page->set_dragging(false);
}

void CanvasMouse::line_step(CropLine line, const QPoint& pos)
{
    const ViewMapping m = canvas_->mapping();
    const QSize r = canvas_->rendered_size();
    const bool horizontal = line == CropLine::Left || line == CropLine::Right;
    // Maps the line to its field index in pct_ and px_.
    const int edge = line == CropLine::Left ? Left : line == CropLine::Right ? Right : line == CropLine::Top ? Top : Bottom;
    // The mouse offset in screen pixels since the last step, along the line's axis; scale converts
    // it into picture terms.
    const int d = horizontal ? pos.x() - last_x_ : pos.y() - last_y_;
    const double scale = horizontal ? m.scale_x : m.scale_y;
    if (percent_mode()) {
        const double v = percent_step(percent_field(pct_[edge]->text()), d, scale, horizontal ? r.width() : r.height());
        write(crop_, pct_[edge], real_text(v));
    } else {
        int old = 0;
        text_int(px_[edge]->text(), old);
        // A line dragged past the picture's edge stops there.
        const int extent = horizontal ? r.width() : r.height();
        // Example: with a rendered width of 800, a step that gives 850 writes "800" and one that
        // gives -5 writes "0".
        write(crop_, px_[edge], QString::number(std::clamp(pixel_step(old, d, scale), 0, extent)));
    }
}

void CanvasMouse::second_stage(const QPoint& pos)
{
    // Nothing is rendered yet, so no step can be converted.
    if (canvas_->rendered_size().isEmpty())
        return;
    // Date, text and logo share the same stamp move; page_on admits only the current tab.
    for (int page : {DatePage, TextPage, LogoPage}) {
        if (page_on(page)) {
            placement_step(page, pos);
            return;
        }
    }
    if (page_on(CropPage)) {
        rectangle_step(pos);
        return;
    }
    if (page_on(DrawPage) && cursor() != Qt::SizeAllCursor) {
        // Only the record this drag started grows; one undone meanwhile is left alone.
        ShapeList& list = w_.shapes();
        // Example: record_start_ 3 and the press added a record, so the size is 4; an undo during
        // the drag brings it back to 3, and further moves no longer grow anything. The Move tool
        // keeps no record of its own and always steps.
        const bool alive = draw_tool_ == ShapeTool::Move || list.size() > record_start_;
        if (drawing_ && alive)
            list.move_step(draw_tool_, picture_point(pos.x(), pos.y(), canvas_->mapping()));
        w_.uppic();
    }
}

// The stamp moves by the mouse's movement, wherever the drag started.
void CanvasMouse::placement_step(int page, const QPoint& pos)
{
    // The static casts rely on tabs 0, 1 and 2 being the date, text and logo pages.
    auto* tab = static_cast<SettingsTab*>(pages_->widget(page));
    PositionEdits* edits = page == DatePage   ? static_cast<DateTab*>(tab)->position()
                           : page == TextPage ? static_cast<TextTab*>(tab)->position()
                                              : static_cast<LogoTab*>(tab)->position();
    const ViewMapping m = canvas_->mapping();
    const QSize r = canvas_->rendered_size();
    // Both axes go through percent_step with their own scale and rendered extent, so the stamp
    // follows the pointer on both axes.
    const double x = percent_step(percent_field(edits->x_edit()->text()), pos.x() - last_x_, m.scale_x, r.width());
    const double y = percent_step(percent_field(edits->y_edit()->text()), pos.y() - last_y_, m.scale_y, r.height());
    write(tab, edits->x_edit(), real_text(x));
    write(tab, edits->y_edit(), real_text(y));
    w_.uppic();
    last_x_ = pos.x();
    last_y_ = pos.y();
}

// The whole crop rectangle follows the mouse while the mouse is inside it.
void CanvasMouse::rectangle_step(const QPoint& pos)
{
    const QPointF mp = canvas_->to_picture(pos);
    // The test uses the rectangle before the step; a pointer outside it moves nothing and
    // last_x_/last_y_ stay put.
    if (!inside_crop(crop_lines(), mp.x(), mp.y()))
        return;
    const ViewMapping m = canvas_->mapping();
    const QSize r = canvas_->rendered_size();
    const int dx = pos.x() - last_x_, dy = pos.y() - last_y_;
    // All four edges shift by the same offset; only the horizontal ones use dx and the x scale.
    const int order[4] = {Left, Right, Top, Bottom};
    if (percent_mode()) {
        for (int edge : order) {
            const bool h = edge == Left || edge == Right;
            const double v = percent_step(percent_field(pct_[edge]->text()), h ? dx : dy, h ? m.scale_x : m.scale_y,
                                          h ? r.width() : r.height());
            write(crop_, pct_[edge], real_text(v));
        }
    } else {
        // Moving keeps the rectangle's size: the ratio rule stays out of it.
        crop_->set_box_moving(true);
        for (int edge : order) {
            const bool h = edge == Left || edge == Right;
            int old = 0;
            text_int(px_[edge]->text(), old);
            const int v = box_pixel_step(old, h ? dx : dy, h ? m.scale_x : m.scale_y, h ? r.width() : r.height());
            write(crop_, px_[edge], QString::number(v));
        }
        crop_->set_box_moving(false);
    }
    last_x_ = pos.x();
    last_y_ = pos.y();
    w_.uppic();
}

// The colour the preview shows under the mouse (black in the margin).
void CanvasMouse::pick_colour(const QPoint& pos)
{
    QWidget* box = canvas_->paint_box();
    // A point outside the paint box leaves the colour unchanged.
    if (!box->rect().contains(pos))
        return;
    // Grabbing a 1 by 1 area of the box's rendering gives the colour shown on screen, not the
    // picture's own pixel.
    const QImage px = box->grab(QRect(pos, QSize(1, 1))).toImage();
    if (px.isNull())
        return;
    const QColor c = px.pixelColor(0, 0);
    tools_->set_colour(Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())});
}

void CanvasMouse::undo_last()
{
    // The preview is re-rendered only when an undo actually happened.
    if (w_.shapes().undo_last())
        w_.uppic();
}

void CanvasMouse::undo_all()
{
    // An empty shape list asks no question.
    if (w_.shapes().empty())
        return;
    if (!prompt_.ask_yes_no(QStringLiteral("所画内容将全部清除？"), QStringLiteral("警告")))
        return;
    w_.shapes().clear();
    w_.uppic();
}

}  // namespace lumtrex
