/*
 * Builds the encoded drawing list from mouse events and takes it apart again. press() starts a
 * record with its marker, style, any parameter and the first point; move_step() adds or moves
 * points; undo_last() drops the newest record. check() and shape_records() read the layout back,
 * the first for the settings reader and the second for drawing. press() must come before a
 * stroke's move_step() calls, because new_shape_ and move_from_ carry state from one to the other.
 */
#include "editor/shape_list.h"

#include <algorithm>
#include <cstdlib>

namespace lumtrex {

using namespace shape_code;

namespace {

// A width of 0 or less becomes 1, giving a style x of -80001; a width of 2 gives -80002.
int held_width(int w) { return std::clamp(w, 1, kMaxWidth); }
// |v| without the overflow of -INT_MIN.
std::int32_t magnitude(int v) { return std::int32_t(std::min(std::llabs(v), 2147483647LL)); }
// Raising coordinates to -59999 keeps a point's x from being read as a style or a marker.
IPoint held_point(IPoint p) { return {std::max(p.x, kMinPoint), std::max(p.y, kMinPoint)}; }

ShapeTool tool_of_marker(std::int32_t x)
{
    switch (x) {
    case kPen: return ShapeTool::Pen;
    case kLine: return ShapeTool::Line;
    case kArrow: return ShapeTool::Arrow;
    case kEllipse: return ShapeTool::Ellipse;
    case kRoundRect: return ShapeTool::RoundRect;
    case kEraser: return ShapeTool::Eraser;
    default: return ShapeTool::None;
    }
}

bool has_parameter(ShapeTool t) { return t == ShapeTool::Arrow || t == ShapeTool::RoundRect; }
// A parameter may also be exactly -80000, as a rounded rectangle's is. A style never is, since its
// width is at least 1.
bool is_style(std::int32_t x) { return x >= kStyleBase - kMaxWidth && x <= kStyleBase - 1; }
bool is_parameter(std::int32_t x) { return x >= kStyleBase - kMaxWidth && x <= kStyleBase; }

}  // namespace

// Red sits in the low byte: {255, 0, 0} gives 255 and {0, 0, 255} gives 0xFF0000.
std::int32_t colour_value(Rgb c) { return std::int32_t(c.r) | (std::int32_t(c.g) << 8) | (std::int32_t(c.b) << 16); }

Rgb colour_from_value(std::int32_t v)
{
    return {std::uint8_t(v & 0xff), std::uint8_t((v >> 8) & 0xff), std::uint8_t((v >> 16) & 0xff)};
}

bool is_marker(std::int32_t x) { return x <= kPen && x >= kEraser; }
bool is_point(std::int32_t x) { return x >= kMinPoint; }

void ShapeList::press(ShapeTool tool, IPoint p, const DrawOptions& opt)
{
    p = held_point(p);
    const std::int32_t fill = opt.hollow ? kHollow : kSolid;
    const std::int32_t style = kStyleBase - held_width(opt.width);
    const std::int32_t colour = colour_value(opt.colour);
    switch (tool) {
    case ShapeTool::None: return;
    case ShapeTool::Move: move_from_ = p; return;
    case ShapeTool::Pen:
        append(kPen, kPen);
        append(style, colour);
        break;
    case ShapeTool::Line:
        append(kLine, kLine);
        append(style, colour);
        break;
    case ShapeTool::Arrow:
        append(kArrow, fill);
        append(style, colour);
        // The head angle is held to range like a width. With the default angle 10 and length 30,
        // the parameter is (-80010, -30).
        append(kStyleBase - held_width(magnitude(opt.arrow_angle)), -magnitude(opt.arrow_length));
        break;
    case ShapeTool::Ellipse:
        append(kEllipse, fill);
        append(style, colour);
        break;
    case ShapeTool::RoundRect:
        append(kRoundRect, fill);
        append(style, colour);
        // A corner size of 5 gives (-80000, -5); here the x carries no value.
        append(kStyleBase, -magnitude(opt.rect_arc));
        break;
    case ShapeTool::Eraser:
        append(kEraser, kEraser);
        append(style, 0);
        break;
    }
    append(p.x, p.y);
    // Two-point tools hold only their start so far, so the first move must append the end point
    // rather than overwrite the start.
    new_shape_ = tool != ShapeTool::Pen && tool != ShapeTool::Eraser;
}

void ShapeList::move_step(ShapeTool tool, IPoint p)
{
    p = held_point(p);
    switch (tool) {
    case ShapeTool::None: return;
    case ShapeTool::Pen:
    case ShapeTool::Eraser:
        // Without a record started by press() there is nothing to extend.
        if (!empty())
            append(p.x, p.y);
        return;
    case ShapeTool::Move:
        shift_points(p.x - move_from_.x, p.y - move_from_.y);
        move_from_ = p;
        return;
    default:
        if (empty())
            return;
        if (new_shape_) {
            append(p.x, p.y);
            new_shape_ = false;
        } else {
            // Later moves replace the end point, so only the final position is kept.
            draw_x.back() = p.x;
            draw_y.back() = p.y;
        }
    }
}

bool ShapeList::undo_last()
{
    if (empty())
        return false;
    // Pops points, parameter and style until the marker itself has been popped.
    while (!draw_x.empty()) {
        const bool marker = is_marker(draw_x.back());
        draw_x.pop_back();
        draw_y.pop_back();
        if (marker)
            break;
    }
    // Cleared so that a following move does not append an end point to the record that is now
    // last.
    new_shape_ = false;
    return true;
}

void ShapeList::shift_points(int dx, int dy)
{
    for (std::size_t k = 0; k < draw_x.size(); ++k) {
        if (!is_point(draw_x[k]))
            continue;
        // Held to the int range; a point pushed below the lowest point value
        // stays a point.
        const long long nx = (long long)draw_x[k] + dx, ny = (long long)draw_y[k] + dy;
        // x is held to -59999 so a moved point stays a point; y has no such limit.
        draw_x[k] = std::int32_t(std::clamp<long long>(nx, kMinPoint, 2147483647LL));
        draw_y[k] = std::int32_t(std::clamp<long long>(ny, -2147483647LL - 1, 2147483647LL));
    }
}

QString ShapeList::check() const
{
    if (draw_x.size() != draw_y.size())
        return QStringLiteral("draw_x and draw_y differ in length");
    std::size_t k = 0;
    const std::size_t n = draw_x.size();
    while (k < n) {
        const ShapeTool t = tool_of_marker(draw_x[k]);
        if (t == ShapeTool::None)
            return QStringLiteral("element %1 should start a shape (x from -100005 to -100000)").arg(k);
        ++k;
        // Style and parameter may be missing only where the record ends. For example, [-100002,
        // -80002, -80010, 5] passes as an arrow with a style, a parameter and one point.
        if (k < n && !is_marker(draw_x[k])) {
            if (!is_style(draw_x[k]))
                return QStringLiteral("element %1 should be a style (x from -99999 to -80001)").arg(k);
            ++k;
            if (has_parameter(t) && k < n && !is_marker(draw_x[k])) {
                if (!is_parameter(draw_x[k]))
                    return QStringLiteral("element %1 should be a parameter (x from -99999 to -80000)").arg(k);
                ++k;
            }
        }
        for (; k < n && !is_marker(draw_x[k]); ++k)
            if (!is_point(draw_x[k]))
                return QStringLiteral("element %1 should be a point (x of -59999 or more)").arg(k);
    }
    return {};
}

std::vector<ShapeRecord> shape_records(const ShapeList& list)
{
    std::vector<ShapeRecord> out;
    // Uses the shorter length, so unequal lists are never read past their end.
    const std::size_t n = std::min(list.draw_x.size(), list.draw_y.size());
    std::size_t k = 0;
    while (k < n) {
        const ShapeTool t = tool_of_marker(list.draw_x[k]);
        if (t == ShapeTool::None) {
            ++k;  // not the start of a record: passed over
            continue;
        }
        ShapeRecord r;
        r.tool = t;
        // True only for a marker y of -2. Pen, line and eraser markers carry their own code in y,
        // so they read as not solid.
        r.solid = list.draw_y[k] == kSolid;
        ++k;
        bool styled = false;
        if (k < n && is_style(list.draw_x[k])) {
            r.width = kStyleBase - list.draw_x[k];
            r.colour = colour_from_value(list.draw_y[k]);
            styled = true;
            ++k;
        }
        if (styled && has_parameter(t) && k < n && is_parameter(list.draw_x[k])) {
            // A parameter of (-80010, -30) gives param_x 10 and param_y -30; the sign of y is
            // kept.
            r.param_x = kStyleBase - list.draw_x[k];
            r.param_y = list.draw_y[k];
            ++k;
        } else if (has_parameter(t)) {
            // Its points are still consumed below, so the next record starts at its own marker.
            styled = false;  // a figure without its parameter is not drawn
        }
        for (; k < n && !is_marker(list.draw_x[k]); ++k)
            if (is_point(list.draw_x[k]))
                r.points.push_back({list.draw_x[k], list.draw_y[k]});
        if (styled)
            out.push_back(std::move(r));
    }
    return out;
}

}  // namespace lumtrex
