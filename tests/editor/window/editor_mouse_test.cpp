// The mouse on the editor's preview, driven by mouse events sent to the
// canvas: crop line bands and drags, the whole crop rectangle, stamps dragged
// into place, spin-button drags (suite EditorMouse); the drawing tools, the
// colour pick and the undo buttons (suite DrawingTools).
#include "editor/shape_geometry.h"
#include "editor/window/drawing_tools.h"
#include "editor/window/preview_canvas.h"
#include "imaging/codecs/bmp_codec.h"
#include "tests/editor/window/editor_window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>

namespace lumtrex::test {
namespace {

enum Page { DatePage = 0, DrawPage = 4, CropPage = 5 };

class MouseFixture : public EditorWindowFixture {
protected:
    QWidget* box() const { return w->canvas()->paint_box(); }

    // Opens the editor on one plain grey BMP with the canvas at `canvas`.
    QString grey_bmp(const QString& name, int width, int height)
    {
        Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
        b.fill(Rgb{128, 128, 128});
        QByteArray bytes;
        EXPECT_TRUE(encode_bmp(b, bytes));
        EXPECT_TRUE(write_all(file(name), bytes));
        return file(name);
    }
    void open_grey(int width, int height, QSize canvas = QSize(357, 322))
    {
        box()->setFixedSize(canvas);
        ASSERT_TRUE(open({grey_bmp(QStringLiteral("grey.bmp"), width, height)}));
        ASSERT_EQ(w->canvas()->canvas_size(), canvas);
    }
    void page(int index) { find<QTabWidget>("PageControl1")->setCurrentIndex(index); }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held, QWidget* target = nullptr)
    {
        QWidget* t = target ? target : box();
        QMouseEvent e(type, QPointF(pos), t->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(t, &e);
    }
    void hover(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // Press at `from`, move through `steps` equal steps to `to`, release there.
    void drag(QPoint from, QPoint to, int steps = 1, Qt::MouseButton button = Qt::LeftButton,
              QWidget* target = nullptr)
    {
        send(QEvent::MouseButtonPress, from, button, button, target);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, button, target);
        send(QEvent::MouseButtonRelease, to, button, Qt::NoButton, target);
        w->worker()->wait_idle();
    }
    Qt::CursorShape cursor() const { return box()->cursor().shape(); }

    // Canvas position of a picture pixel in the current view.
    QPoint canvas_at(double px, double py) const
    {
        const ViewMapping m = w->canvas()->mapping();
        return QPoint(int(std::lround(px * m.scale_x + m.offset_x - m.scroll_x)),
                      int(std::lround(py * m.scale_y + m.offset_y - m.scroll_y)));
    }
    void crop_percent(double l, double t, double r, double b)
    {
        page(CropPage);
        check("CheckBox28");
        set_text("LabeledEdit3", real_text(r));
        set_text("LabeledEdit2", real_text(b));
        set_text("LabeledEdit6", real_text(l));
        set_text("LabeledEdit4", real_text(t));
        w->worker()->wait_idle();
    }
    static QString real_text(double v) { return QString::number(v, 'g', 15); }
    double number(const char* name) const { return text(name).toDouble(); }
};

using EditorMouse = MouseFixture;

// Fit mode, 800 x 600 in 357 x 322 (scale 0.44625): the left line at 20 %
// (x 160, canvas 71.4) is hit within 5 screen pixels of it, canvas x 67 to 76
// (6 picture pixels would be under 3 screen pixels there); at actual size the
// band is 6 picture pixels each side, 11 pixels (155 to 165).
TEST_F(EditorMouse, CropLineBandInFitAndActualSize)
{
    open_grey(800, 600);
    ASSERT_EQ(w->canvas()->view_mode(), PreviewCanvas::Fit);
    crop_percent(20, 20, 80, 80);
    const int y = canvas_at(0, 300).y();
    struct Case {
        int x;
        bool hit;
    };
    for (const Case c : {Case{66, false}, Case{67, true}, Case{76, true}, Case{77, false}}) {
        hover(QPoint(c.x, y));
        EXPECT_EQ(cursor(), c.hit ? Qt::SplitHCursor : Qt::ArrowCursor) << "fit x " << c.x;
    }
    click("BitBtn5");  // "实际尺寸"
    for (const Case c : {Case{154, false}, Case{155, true}, Case{165, true}, Case{166, false}}) {
        hover(QPoint(c.x, 300));
        EXPECT_EQ(cursor(), c.hit ? Qt::SplitHCursor : Qt::ArrowCursor) << "actual x " << c.x;
    }
    // The top line takes the up-down cursor; near a corner no line is hit.
    hover(QPoint(400, 120));
    EXPECT_EQ(cursor(), Qt::SplitVCursor);
    hover(QPoint(162, 122));
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

// A large picture fitted, and zoomed out further: a line is still hit 4
// screen pixels to either side of it (6 picture pixels are about 1 there).
TEST_F(EditorMouse, CropLineBandIsFiveScreenPixelsAtEveryZoom)
{
    open_grey(2000, 1500);
    ASSERT_EQ(w->canvas()->view_mode(), PreviewCanvas::Fit);
    crop_percent(20, 20, 80, 80);
    for (int zoom_outs = 0; zoom_outs < 3; ++zoom_outs) {
        const QPoint left = canvas_at(400, 750), top = canvas_at(1000, 300);
        for (int d : {-4, 4}) {
            hover(left + QPoint(d, 0));
            EXPECT_EQ(cursor(), Qt::SplitHCursor) << "zoom out " << zoom_outs << " d " << d;
            hover(top + QPoint(0, d));
            EXPECT_EQ(cursor(), Qt::SplitVCursor) << "zoom out " << zoom_outs << " d " << d;
        }
        hover(left + QPoint(12, 0));
        EXPECT_EQ(cursor(), Qt::ArrowCursor);
        click("BitBtn8");  // "缩小"
    }
}

// The line under the pointer at the press is dragged, however far the first
// move goes: a fast move into the rectangle does not take the whole rectangle.
TEST_F(EditorMouse, FastFirstMoveDragsTheLinePressed)
{
    open_grey(800, 600);
    click("BitBtn5");  // actual size: one canvas pixel is one picture pixel
    crop_percent(20, 20, 80, 80);
    drag(QPoint(161, 300), QPoint(241, 300));  // from the left line, 80 pixels in one move
    EXPECT_DOUBLE_EQ(number("LabeledEdit6"), 30);
    EXPECT_DOUBLE_EQ(number("LabeledEdit3"), 80);
    EXPECT_DOUBLE_EQ(number("LabeledEdit4"), 20);
    EXPECT_DOUBLE_EQ(number("LabeledEdit2"), 80);
    drag(QPoint(400, 119), QPoint(400, 179));  // the top line, down 60 pixels at once
    EXPECT_DOUBLE_EQ(number("LabeledEdit4"), 30);
    EXPECT_DOUBLE_EQ(number("LabeledEdit2"), 80);
    EXPECT_DOUBLE_EQ(number("LabeledEdit6"), 30);
}

// A press on a corner takes no line: dragged inward the whole rectangle
// moves, dragged outward nothing does.
TEST_F(EditorMouse, CornerPressMovesTheRectangleOnlyFromInside)
{
    open_grey(800, 600);
    click("BitBtn5");  // actual size: one canvas pixel is one picture pixel
    crop_percent(20, 20, 80, 80);
    drag(QPoint(160, 120), QPoint(150, 110));  // outward: outside the rectangle
    EXPECT_EQ(text("LabeledEdit6"), QStringLiteral("20"));
    EXPECT_EQ(text("LabeledEdit4"), QStringLiteral("20"));
    // Inward but within the top line's band: the line wins.
    drag(QPoint(160, 120), QPoint(168, 124));
    EXPECT_EQ(text("LabeledEdit6"), QStringLiteral("20"));
    EXPECT_NEAR(number("LabeledEdit4"), 20 + 4 / 6.0, 1e-9);
    // Inward clear of every band: the whole rectangle follows.
    crop_percent(20, 20, 80, 80);
    drag(QPoint(160, 120), QPoint(180, 140));
    EXPECT_DOUBLE_EQ(number("LabeledEdit6"), 22.5);
    EXPECT_DOUBLE_EQ(number("LabeledEdit3"), 82.5);
    EXPECT_NEAR(number("LabeledEdit4"), 20 + 10 / 3.0, 1e-9);
    EXPECT_NEAR(number("LabeledEdit2"), 80 + 10 / 3.0, 1e-9);
}

// The left line dragged past the right one stops on it and stays held.
TEST_F(EditorMouse, LeftLineDraggedPastTheRightLineStopsThere)
{
    open_grey(800, 600);
    crop_percent(20, 20, 80, 80);
    const int y = canvas_at(0, 300).y();
    send(QEvent::MouseButtonPress, QPoint(72, y), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(73, y), Qt::NoButton, Qt::LeftButton);  // takes the line
    send(QEvent::MouseMove, QPoint(340, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(text("LabeledEdit6"), QStringLiteral("80"));
    // Still held far outside the band, and even outside the canvas.
    send(QEvent::MouseMove, QPoint(-40, y + 200), Qt::NoButton, Qt::LeftButton);
    EXPECT_LT(number("LabeledEdit6"), 80);
    EXPECT_EQ(cursor(), Qt::SplitHCursor);
    send(QEvent::MouseButtonRelease, QPoint(-40, y + 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('|')).toStdString();
}

// Pixel mode: pushed against the right edge, left and right both stop at
// Wr - 1, so the rectangle narrows; "约束比例" does not act on a moved rectangle.
TEST_F(EditorMouse, PixelRectanglePressedAgainstTheRightEdge)
{
    open_grey(300, 200);
    ASSERT_EQ(w->canvas()->view_mode(), PreviewCanvas::ActualSize);
    page(CropPage);
    check("CheckBox28");
    find<QRadioButton>("RadioButton14")->click();
    set_text("LabeledEdit14", QStringLiteral("150"));
    set_text("LabeledEdit15", QStringLiteral("150"));
    set_text("LabeledEdit12", QStringLiteral("50"));
    set_text("LabeledEdit13", QStringLiteral("50"));
    check("CheckBox25");
    drag(canvas_at(100, 100), canvas_at(140, 110), 4);
    EXPECT_EQ(text("LabeledEdit12"), QStringLiteral("90"));
    EXPECT_EQ(text("LabeledEdit14"), QStringLiteral("190"));
    EXPECT_EQ(text("LabeledEdit13"), QStringLiteral("60"));
    EXPECT_EQ(text("LabeledEdit15"), QStringLiteral("160"));
    drag(canvas_at(150, 100), canvas_at(290, 100), 14);
    EXPECT_EQ(text("LabeledEdit14"), QStringLiteral("299"));
    EXPECT_EQ(text("LabeledEdit12"), QStringLiteral("230"));
}

// Date stamp: 700 pixels wide fitted at scale 0.5; 35 canvas pixels add 10 to
// Edit_x. With "设置生效" cleared nothing moves.
TEST_F(EditorMouse, DragMovesTheDateStampByTheMouseMovement)
{
    open_grey(700, 600, QSize(350, 322));
    ASSERT_DOUBLE_EQ(w->canvas()->mapping().scale_x, 0.5);
    page(DatePage);
    check("CheckBox1", false);
    set_text("Edit_x", QStringLiteral("10"));
    set_text("Edit_y", QStringLiteral("20"));
    drag(QPoint(100, 100), QPoint(135, 100), 5);
    EXPECT_EQ(text("Edit_x"), QStringLiteral("10"));
    check("CheckBox1");
    drag(QPoint(100, 100), QPoint(135, 100), 5);
    EXPECT_DOUBLE_EQ(number("Edit_x"), 20);
    EXPECT_DOUBLE_EQ(number("Edit_y"), 20);
    // A right-button drag does the same.
    drag(QPoint(10, 10), QPoint(45, 10), 1, Qt::RightButton);
    EXPECT_DOUBLE_EQ(number("Edit_x"), 30);
    EXPECT_DOUBLE_EQ(w->settings().date.x, 0.30);
}

// Spin buttons dragged: one unit per pixel, limits applied to what is written.
TEST_F(EditorMouse, SpinButtonDrags)
{
    open_grey(300, 200);
    auto* up1 = find<QWidget>("UpDown1");
    set_text("font_size", QStringLiteral("35"));
    drag(QPoint(8, 40), QPoint(8, 10), 3, Qt::LeftButton, up1);
    EXPECT_EQ(text("font_size"), QStringLiteral("65"));
    set_text("font_size", QStringLiteral("35"));
    drag(QPoint(8, 5), QPoint(8, 105), 2, Qt::LeftButton, up1);
    EXPECT_EQ(text("font_size"), QStringLiteral("1"));
    set_text("LabeledEdit4", QStringLiteral("1.5"));
    drag(QPoint(8, 5), QPoint(8, 6), 1, Qt::LeftButton, find<QWidget>("UpDown14"));
    EXPECT_EQ(text("LabeledEdit4"), QStringLiteral("1"));
}

class DrawingTools : public MouseFixture {
protected:
    lumtrex::DrawingTools* tools() const { return w->findChild<lumtrex::DrawingTools*>(); }
    void draw_page()
    {
        page(DrawPage);
        check("CheckBox17");
    }
    void tool(ShapeTool t) { tools()->tool_button(t)->click(); }
    Rgb at(int x, int y) { return w->work_bmp().pixel(x, y); }
    std::vector<std::int32_t> xs() const { return w->shapes().draw_x; }
    std::vector<std::int32_t> ys() const { return w->shapes().draw_y; }
};

TEST_F(DrawingTools, ArrowGeometry)
{
    struct Case {
        IPoint s, e;
        int angle, length;
        IPoint p2, p3, shaft;
    } cases[] = {
        {{100, 100}, {200, 100}, 10, 30, {170, 95}, {170, 105}, {170, 100}},
        {{0, 0}, {100, 100}, 30, 20, {95, 81}, {81, 95}, {88, 88}},
    };
    for (const Case& c : cases) {
        const ArrowShape a = arrow_shape(c.s, c.e, c.angle, c.length);
        EXPECT_EQ(a.left, c.p2);
        EXPECT_EQ(a.right, c.p3);
        EXPECT_EQ(a.shaft_end, c.shaft);
    }
}

// A solid arrow dragged from (100, 100) to (200, 100): its record, and the
// filled head in the line colour.
TEST_F(DrawingTools, ArrowDrawnByDrag)
{
    open_grey(300, 200);
    draw_page();
    tool(ShapeTool::Arrow);
    find<QRadioButton>("RadioButton12")->click();  // "实心"
    find<QWidget>("Shape34")->setFocus();
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton, find<QWidget>("Shape34"));
    EXPECT_EQ(find<QLabel>("rgb_show")->text(), QStringLiteral("R=255,G=0,B=0"));
    drag(canvas_at(100, 100), canvas_at(200, 100), 4);
    EXPECT_EQ(xs(), (std::vector<std::int32_t>{-100002, -80002, -80010, 100, 200}));
    EXPECT_EQ(ys(), (std::vector<std::int32_t>{-2, 0x0000FF, -30, 100, 100}));
    EXPECT_EQ(at(150, 100), (Rgb{255, 0, 0}));   // shaft
    EXPECT_EQ(at(180, 100), (Rgb{255, 0, 0}));   // inside the head
    EXPECT_EQ(at(175, 99), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(150, 110), (Rgb{128, 128, 128}));
}

// Press and release with the line tool: three elements, nothing drawn; one
// undo removes them all; undo on the empty list does nothing.
TEST_F(DrawingTools, ClickWithoutMoveAndUndo)
{
    open_grey(300, 200);
    draw_page();
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton, find<QWidget>("Shape24"));
    tool(ShapeTool::Line);
    drag(canvas_at(40, 50), canvas_at(40, 50), 0);
    EXPECT_EQ(xs(), (std::vector<std::int32_t>{-100001, -80002, 40}));
    EXPECT_EQ(ys(), (std::vector<std::int32_t>{-100001, 0, 50}));
    EXPECT_EQ(w->work_bmp(), w->source_picture());
    click("BitBtn9_draw");
    EXPECT_TRUE(w->shapes().empty());
    click("BitBtn9_draw");
    EXPECT_TRUE(w->shapes().empty());
}

// The eraser brings back the picture under an earlier stroke, in squares of
// 2N pixels centred on each pixel of its path.
TEST_F(DrawingTools, EraserRestoresThePicture)
{
    open_grey(300, 200);
    draw_page();
    set_text("LINE_CX", QStringLiteral("6"));
    tool(ShapeTool::Pen);
    drag(canvas_at(20, 100), canvas_at(280, 100), 13);
    EXPECT_EQ(at(150, 100), (Rgb{255, 255, 255}));
    set_text("LINE_CX", QStringLiteral("1"));
    tool(ShapeTool::Eraser);
    drag(canvas_at(150, 90), canvas_at(150, 110), 1);
    const std::size_t n = w->shapes().size();
    EXPECT_EQ(w->shapes().draw_x[n - 4], -100005);
    EXPECT_EQ(w->shapes().draw_x[n - 3], -80001);
    // Squares 2 x 2 centred on x 150 cover x 149 and 150 only.
    EXPECT_EQ(at(150, 100), (Rgb{128, 128, 128}));
    EXPECT_EQ(at(149, 100), (Rgb{128, 128, 128}));
    EXPECT_EQ(at(151, 100), (Rgb{255, 255, 255}));
}

// The move tool shifts every point by the drag; widths, colours and head
// sizes stay.
TEST_F(DrawingTools, MoveToolShiftsEveryPoint)
{
    open_grey(300, 200);
    draw_page();
    tool(ShapeTool::Arrow);
    drag(canvas_at(100, 100), canvas_at(200, 100), 2);
    tool(ShapeTool::Pen);
    drag(canvas_at(10, 10), canvas_at(30, 40), 3);
    const ShapeList before = w->shapes();
    tool(ShapeTool::Move);
    drag(canvas_at(50, 50), canvas_at(65, 45), 3);
    const ShapeList& after = w->shapes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool point = is_point(before.draw_x[i]);
        EXPECT_EQ(after.draw_x[i], before.draw_x[i] + (point ? 15 : 0)) << i;
        EXPECT_EQ(after.draw_y[i], before.draw_y[i] + (point ? -5 : 0)) << i;
    }
}

// "全部撤消" asks first: No keeps the drawing, Yes removes it from the preview.
TEST_F(DrawingTools, UndoAllAsksFirst)
{
    open_grey(300, 200);
    draw_page();
    tool(ShapeTool::Ellipse);
    drag(canvas_at(50, 50), canvas_at(150, 120), 2);
    ASSERT_NE(w->work_bmp(), w->source_picture());
    prompt.answers = {false, true};
    click("BitBtn10");
    EXPECT_EQ(prompt.shown.last(), QStringLiteral("所画内容将全部清除？"));
    EXPECT_FALSE(w->shapes().empty());
    click("BitBtn10");
    EXPECT_TRUE(w->shapes().empty());
    EXPECT_EQ(w->work_bmp(), w->source_picture());
    // Ctrl+Z acts on this page only.
    tool(ShapeTool::Line);
    drag(canvas_at(10, 10), canvas_at(50, 10), 1);
    page(DatePage);
    QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(w->list(), &z);
    EXPECT_EQ(w->shapes().size(), 4u);
    page(DrawPage);
    QApplication::sendEvent(w->list(), &z);
    EXPECT_TRUE(w->shapes().empty());
}

// Colour pick: the crosshair until a tool is chosen; over the black margin of
// a fitted picture the colour becomes black.
TEST_F(DrawingTools, ColourPickOverTheMargin)
{
    open_grey(800, 600);
    draw_page();
    click("SpeedButton2");
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    drag(QPoint(100, 5), QPoint(100, 6), 1);  // the margin above the picture
    EXPECT_EQ(find<QLabel>("rgb_show")->text(), QStringLiteral("R=0,G=0,B=0"));
    drag(QPoint(100, 150), QPoint(100, 151), 1);
    EXPECT_EQ(find<QLabel>("rgb_show")->text(), QStringLiteral("R=128,G=128,B=128"));
    EXPECT_TRUE(w->shapes().empty());
    // A right press ends the pick and draws nothing without a tool.
    drag(QPoint(100, 5), QPoint(120, 6), 1, Qt::RightButton);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    EXPECT_EQ(find<QLabel>("rgb_show")->text(), QStringLiteral("R=128,G=128,B=128"));
}

// The option texts are corrected on every change.
TEST_F(DrawingTools, OptionTextsAreCorrectedAtOnce)
{
    for (const char* bad : {"", "0", "-", "x", "-3"}) {
        set_text("LINE_CX", QString::fromLatin1(bad));
        EXPECT_EQ(text("LINE_CX"), QStringLiteral("1")) << bad;
    }
    set_text("arrow_ang", QStringLiteral("0"));
    EXPECT_EQ(text("arrow_ang"), QStringLiteral("1"));
    set_text("arrow_ang", QStringLiteral("-20"));
    EXPECT_EQ(text("arrow_ang"), QStringLiteral("-20"));
    set_text("rect_arc", QStringLiteral("abc"));
    EXPECT_EQ(text("rect_arc"), QStringLiteral("abc"));
}

// Thousands of pen points, a drag that leaves the canvas, and a picture
// smaller than the drawing: the list stays well formed.
TEST_F(DrawingTools, LongStrokesAndDragsOutsideStayConsistent)
{
    open_grey(120, 90);
    draw_page();
    tool(ShapeTool::Pen);
    drag(QPoint(-500, -500), QPoint(2000, 1500), 3000);
    EXPECT_EQ(w->shapes().size(), 3u + 3000u);
    EXPECT_TRUE(w->shapes().check().isEmpty()) << w->shapes().check().toStdString();
    EXPECT_FALSE(w->work_bmp().empty());
}

// One drawing for the whole list: the same pixels on the next, smaller
// picture, clipped to it.
TEST_F(DrawingTools, DrawingShowsOnEveryPictureOfTheList)
{
    box()->setFixedSize(357, 322);
    ASSERT_TRUE(open({grey_bmp(QStringLiteral("grey.bmp"), 300, 200), grey_bmp(QStringLiteral("small.bmp"), 100, 80)}));
    draw_page();
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton, find<QWidget>("Shape34"));
    tool(ShapeTool::Line);
    drag(canvas_at(50, 50), canvas_at(250, 50), 3);
    EXPECT_EQ(at(60, 50), (Rgb{255, 0, 0}));
    const ShapeList drawn = w->shapes();
    w->list()->topLevelItem(0)->setSelected(false);
    w->list()->topLevelItem(1)->setSelected(true);
    w->worker()->wait_idle();
    ASSERT_EQ(w->work_bmp().width(), 100);
    EXPECT_EQ(at(60, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(99, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(60, 60), (Rgb{128, 128, 128}));
    EXPECT_EQ(w->shapes(), drawn);
}

}  // namespace
}  // namespace lumtrex::test
