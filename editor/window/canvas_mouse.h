// The mouse on the editor's preview: dragging the date stamp and the two
// watermarks into place, the crop lines and the whole crop rectangle, the
// drawing tools, the colour pick, and the undo buttons of the drawing page.
//
// It watches the canvas's events before the canvas does (the canvas itself
// pans and opens the full-screen view). Every drag step writes the fields of
// the page showing, with the page's own change rules applied and its renders
// held back, then renders once.
#pragma once

#include "editor/canvas_drag.h"
#include "editor/shape_list.h"

#include <QObject>
#include <QPoint>

class QCheckBox;
class QLineEdit;
class QMouseEvent;
class QRadioButton;
class QTabWidget;

namespace lumtrex {

class CropTab;
class DrawingTools;
class PositionEdits;
class PreviewCanvas;
class Prompt;
class SettingsTab;
class Tbatpic;

class CanvasMouse : public QObject {
    Q_OBJECT
public:
    CanvasMouse(Tbatpic& window, DrawingTools* tools, Prompt& prompt);

    void undo_last();  // "撤消上步"
    void undo_all();   // "全部撤消", after its question
    bool mouse_down() const { return mouse_down_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool press(QMouseEvent* e);
    bool move(QMouseEvent* e);
    void release();
    bool crop_stage(const QPoint& pos);
    // The crop line whose band holds the canvas position, or the line held.
    CropLine line_under(const QPoint& pos) const;
    void second_stage(const QPoint& pos);
    void placement_step(int page, const QPoint& pos);
    void rectangle_step(const QPoint& pos);
    void line_step(CropLine line, const QPoint& pos);
    CropLines crop_lines() const;
    bool percent_mode() const;
    void pick_colour(const QPoint& pos);
    bool page_on(int page) const;
    void set_cursor(Qt::CursorShape c);
    Qt::CursorShape cursor() const;
    // Writes `text` into `e` with the page's renders held back.
    void write(SettingsTab* page, QLineEdit* e, const QString& text);

    Tbatpic& w_;
    PreviewCanvas* canvas_;
    DrawingTools* tools_;
    Prompt& prompt_;
    QTabWidget* pages_;
    CropTab* crop_;
    QCheckBox* on_[7] = {};
    QRadioButton* by_percent_;
    QLineEdit* pct_[4];  // left, top, right, bottom
    QLineEdit* px_[4];
    bool mouse_down_ = false;
    int last_x_ = 0, last_y_ = 0;
    HeldLines held_;
    // The drawing started by the press of this drag: its tool and where its
    // record starts in the shape list (an undo meanwhile ends it).
    bool drawing_ = false;
    ShapeTool draw_tool_ = ShapeTool::None;
    std::size_t record_start_ = 0;
};

}  // namespace lumtrex
