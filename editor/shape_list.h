// The editor's drawing layer: two parallel lists of signed 32-bit integers in
// picture pixel coordinates, replayed onto every picture by the render.
//
// What an element is follows from its x value:
//   -100000 .. -100005   marker, the first element of a record, naming its tool
//   -99999 .. -80001     style: pen width = -80000 - x, y = colour 0x00BBGGRR
//   -80000 - a, -80000   parameter of an arrow (head angle a, y = -head length)
//                        or of a rounded rectangle (y = -corner size); known by
//                        its place in the record, not by its value
//   -59999 and above     point (x, y)
// Records: pen and eraser: marker, style, points; line and ellipse: marker,
// style, start, end; arrow and rounded rectangle: marker, style, parameter,
// start, end. The y of the arrow, ellipse and rounded rectangle markers is -1
// for hollow and -2 for solid figures.
#pragma once

#include "editor/shape_geometry.h"
#include "imaging/pixels/bitmap.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lumtrex {

enum class ShapeTool { None, Pen, Line, Arrow, Ellipse, RoundRect, Eraser, Move };

namespace shape_code {
inline constexpr std::int32_t kPen = -100000;
inline constexpr std::int32_t kLine = -100001;
inline constexpr std::int32_t kArrow = -100002;
inline constexpr std::int32_t kEllipse = -100003;
inline constexpr std::int32_t kRoundRect = -100004;
inline constexpr std::int32_t kEraser = -100005;
inline constexpr std::int32_t kStyleBase = -80000;  // style and parameter x = kStyleBase - value
inline constexpr std::int32_t kMinPoint = -59999;   // lowest coordinate a point may have
inline constexpr int kMaxWidth = 19999;             // widths and head angles the encoding holds
inline constexpr std::int32_t kHollow = -1;
inline constexpr std::int32_t kSolid = -2;
}  // namespace shape_code

// The colour value a style element holds (0x00BBGGRR), and back.
std::int32_t colour_value(Rgb c);
Rgb colour_from_value(std::int32_t v);

bool is_marker(std::int32_t x);
bool is_point(std::int32_t x);

// The tool options read at each press.
struct DrawOptions {
    int width = 2;              // "线粗细："; eraser: half the side of its square
    bool hollow = true;         // "空心" / "实心"
    int arrow_angle = 10;       // "箭头角度："
    int arrow_length = 30;      // "箭头长度："
    int rect_arc = 0;           // "矩形圆角"
    Rgb colour{255, 255, 255};  // "当前颜色："
};

class ShapeList {
public:
    std::vector<std::int32_t> draw_x;
    std::vector<std::int32_t> draw_y;

    std::size_t size() const { return draw_x.size(); }
    bool empty() const { return draw_x.empty(); }
    void append(std::int32_t x, std::int32_t y)
    {
        draw_x.push_back(x);
        draw_y.push_back(y);
    }
    void clear()
    {
        draw_x.clear();
        draw_y.clear();
    }

    // Mouse press with `tool` down at picture point `p`: starts a record (the
    // move tool only remembers the point). Widths and head angles are held to
    // 1..19999 and points to -59999 and above so the encoding stays readable.
    void press(ShapeTool tool, IPoint p, const DrawOptions& opt);
    // Mouse move with the button held: pen and eraser add the point; the
    // two-point tools add their end point on the first move and then move it;
    // the move tool shifts every point of the list.
    void move_step(ShapeTool tool, IPoint p);
    // "撤消上步": drops the last record whole (up to and including its marker).
    // False when the list was empty.
    bool undo_last();
    // The move tool: every point element (x of -59999 or more) moves by (dx, dy);
    // markers, styles and parameters stay.
    void shift_points(int dx, int dy);

    // The first problem of the list's structure, or an empty text: the two
    // lists must be of equal length, start with a marker, and every record must
    // hold its style (and parameter) where its tool puts them, followed by points.
    QString check() const;

    bool operator==(const ShapeList& o) const { return draw_x == o.draw_x && draw_y == o.draw_y; }

private:
    bool new_shape_ = false;
    IPoint move_from_;
};

// One record of the list, taken apart for drawing.
struct ShapeRecord {
    ShapeTool tool = ShapeTool::None;
    bool solid = false;
    int width = 1;
    Rgb colour;
    int param_x = 0;  // head angle (arrow)
    int param_y = 0;  // head length (arrow), corner size (rounded rectangle)
    std::vector<IPoint> points;
};
// The records of the list in drawing order. Elements that do not fit where
// they stand (a record without its style, a stray style) are passed over.
std::vector<ShapeRecord> shape_records(const ShapeList& list);

}  // namespace lumtrex
