/*
 * Tests the drawing tools end to end: the geometry helpers for angles, arrow heads and eraser
 * stamps, the ShapeList that press and move_step fill with paired draw_x and draw_y entries, and
 * replay_shapes, which paints a list onto a working bitmap. A record begins with a press; the
 * first move adds its end point and later moves replace it. undo_last removes one whole record at
 * a time. replay_shapes takes the untouched source as well, because the eraser restores source
 * pixels over earlier drawings.
 */
#include "editor/shape_geometry.h"
#include "editor/shape_list.h"
#include "editor/shape_replay.h"

#include "tests/editor/editor_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(ShapeGeometry, LineAngleNeverMeetsAZeroDifference)
{
    struct Case {
        IPoint a, b;
        double degrees;
    };
    // Both differences carry an extra 0.0001, so neither is ever zero. That is why the axis cases
    // sit 0.000573 degrees off the round value and equal points give exactly 45. The angle is 0
    // pointing down and grows through right (90), up (180) and left (270).
    const Case cases[] = {
        {{0, 0}, {0, 10}, 0.000572958},  // down: 0.0001 / 10 rad, not exactly 0
        {{0, 0}, {10, 0}, 89.999427},
        {{0, 0}, {0, -10}, 180.000573},
        {{0, 0}, {-10, 0}, 269.999427},
        {{5, 5}, {5, 5}, 45.0},
        {{0, 0}, {10, 10}, 45.0},
        {{0, 0}, {-10, 10}, 315.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(line_angle(c.a, c.b), c.degrees, 1e-5) << c.a << " -> " << c.b;
    // A 3-4-5 triangle: the distance is Euclidean, and a negative difference counts the same as a
    // positive one.
    EXPECT_DOUBLE_EQ(point_distance({0, 0}, {3, -4}), 5.0);
}

TEST(ShapeGeometry, ArrowHeadAndShaft)
{
    struct Case {
        IPoint start, tip;
        int angle, length;
        IPoint left, right, shaft_end;
    };
    // First row: the shaft ends 30 pixels back from the tip at (170, 100), and the two head points
    // sit 5 pixels to either side of it in y.
    const Case cases[] = {
        {{100, 100}, {200, 100}, 10, 30, {170, 95}, {170, 105}, {170, 100}},
        {{0, 0}, {100, 100}, 30, 20, {95, 81}, {81, 95}, {88, 88}},
        // Negative angle and length act as their magnitudes.
        {{100, 100}, {200, 100}, -10, -30, {170, 95}, {170, 105}, {170, 100}},
    };
    for (const Case& c : cases) {
        const ArrowShape a = arrow_shape(c.start, c.tip, c.angle, c.length);
        EXPECT_EQ(a.left, c.left) << c.start << " -> " << c.tip;
        EXPECT_EQ(a.right, c.right) << c.start << " -> " << c.tip;
        EXPECT_EQ(a.shaft_end, c.shaft_end) << c.start << " -> " << c.tip;
    }
    // A degenerate arrow does not turn into NaN coordinates.
    const ArrowShape d = arrow_shape({5, 5}, {5, 5}, 0, 0);
    EXPECT_EQ(d.left, (IPoint{5, 5}));
}

TEST(ShapeGeometry, EraserStampsOnePixelApartLeavingTheStart)
{
    // From (10,10) to (14,13) the walk gives 5 centres, each one pixel from the previous one. It
    // ends exactly at the end point and never repeats the start. Equal ends give no centres.
    EXPECT_EQ(eraser_centres({10, 10}, {14, 13}),
              (std::vector<IPoint>{{11, 11}, {12, 11}, {12, 12}, {13, 12}, {14, 13}}));
    EXPECT_TRUE(eraser_centres({10, 10}, {10, 10}).empty());
    // Clipped to a box, a long stroke walks only what lands inside.
    const IBox box{0, 0, 9, 9};
    const std::vector<IPoint> c = eraser_centres({-1000, 5}, {1000, 5}, &box);
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c.front(), (IPoint{0, 5}));
    EXPECT_EQ(c.back(), (IPoint{9, 5}));
}

TEST(ShapeList, PressMoveAndUndoBuildAndDropWholeRecords)
{
    DrawOptions opt;
    opt.width = 2;
    opt.colour = {0, 0, 0};
    ShapeList list;
    list.press(ShapeTool::Line, {3, 4}, opt);  // press without a move
    // A press alone writes three entries to each list, with the pressed point last.
    EXPECT_EQ(list.draw_x, (std::vector<std::int32_t>{-100001, -80002, 3}));
    EXPECT_EQ(list.draw_y, (std::vector<std::int32_t>{-100001, 0, 4}));

    opt.hollow = false;
    opt.colour = {255, 0, 0};
    list.press(ShapeTool::Arrow, {100, 100}, opt);
    list.move_step(ShapeTool::Arrow, {150, 100});  // the first move adds the end point
    list.move_step(ShapeTool::Arrow, {200, 100});  // later moves replace it
    // The arrow adds 5 entries to the line's 3. Entries 3 to 5 carry its fill, colour and head,
    // and the last entry is its end point, which the second move overwrote in place.
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list.draw_y[3], -2);                  // solid
    EXPECT_EQ(list.draw_y[4], 0x0000ff);            // red as 0x00BBGGRR
    EXPECT_EQ(list.draw_x[5], -80010);              // head angle 10
    EXPECT_EQ(list.draw_y[5], -30);                 // head length 30
    EXPECT_EQ(list.draw_x.back(), 200);

    list.press(ShapeTool::Pen, {1, 1}, opt);
    list.move_step(ShapeTool::Pen, {2, 2});
    list.move_step(ShapeTool::Pen, {3, 3});
    // The pen's press and two moves add 5 more entries.
    EXPECT_EQ(list.size(), 13u);
    // check() returns empty text for a consistent list and a message otherwise.
    EXPECT_TRUE(list.check().isEmpty()) << list.check().toStdString();

    // The move tool shifts every point and nothing else.
    const ShapeList before = list;
    list.press(ShapeTool::Move, {50, 50}, opt);
    list.move_step(ShapeTool::Move, {65, 45});
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Entries at or above -59999 are points and move by (65-50, 45-50) = (15, -5). Lower
        // entries keep their values.
        const bool point = before.draw_x[k] >= -59999;
        EXPECT_EQ(list.draw_x[k], before.draw_x[k] + (point ? 15 : 0)) << k;
        EXPECT_EQ(list.draw_y[k], before.draw_y[k] + (point ? -5 : 0)) << k;
    }

    // Undo pops whole records, newest first: 13 entries become 8 (the pen gone), then 3 (the arrow
    // gone), then none. The move itself added no record, since the first undo removes the pen. On
    // an empty list undo reports false.
    ASSERT_TRUE(list.undo_last());
    EXPECT_EQ(list.size(), 8u);
    ASSERT_TRUE(list.undo_last());
    EXPECT_EQ(list.size(), 3u);
    ASSERT_TRUE(list.undo_last());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.undo_last());
}

TEST(ShapeList, EncodingLimitsHoldAtPress)
{
    DrawOptions opt;
    opt.width = 50000;
    ShapeList list;
    list.press(ShapeTool::Eraser, {-70000, 5}, opt);
    // A width of 50000 is stored as 19999, and x -70000 is raised to -59999, the lowest value the
    // move test counts as a point, so check() still passes.
    EXPECT_EQ(list.draw_x[1], -80000 - 19999);
    EXPECT_EQ(list.draw_x[2], -59999);
    EXPECT_TRUE(list.check().isEmpty());
}

TEST(ShapeReplayTest, LinesLeaveOutTheirEndPixelAndUnfinishedRecordsDrawNothing)
{
    const Bitmap white = test::solid(40, 30, {255, 255, 255});
    DrawOptions opt;
    opt.width = 1;
    opt.colour = {0, 0, 255};
    ShapeList list;
    // The line runs from x = 2 to 8 but colours only columns 2 to 7. Its end pixel is left out.
    list.press(ShapeTool::Line, {2, 5}, opt);
    list.move_step(ShapeTool::Line, {8, 5});
    // The ellipse and arrow have a press but no move, so they must leave no mark.
    list.press(ShapeTool::Ellipse, {20, 20}, opt);  // no end point
    list.press(ShapeTool::Arrow, {30, 25}, opt);    // no end point
    Bitmap work = white;
    replay_shapes(work, white, list);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(work.pixel(x, 5), (x >= 2 && x <= 7 ? Rgb{0, 0, 255} : Rgb{255, 255, 255})) << x;
    // Every row other than 5 stays white, which shows the unfinished records drew nothing.
    for (int y = 0; y < 30; ++y) {
        if (y == 5)
            continue;
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(work.pixel(x, y), (Rgb{255, 255, 255})) << x << "," << y;
        }
    }
}

TEST(ShapeReplayTest, EraserBringsBackTheSourceUnderEarlierDrawings)
{
    const Bitmap source = test::photo_like(60, 40);
    DrawOptions opt;
    opt.width = 9;
    opt.colour = {255, 0, 255};
    ShapeList list;
    list.press(ShapeTool::Line, {0, 20}, opt);
    list.move_step(ShapeTool::Line, {59, 20});
    opt.width = 3;
    list.press(ShapeTool::Eraser, {10, 20}, opt);
    list.move_step(ShapeTool::Eraser, {20, 20});
    Bitmap work = source;
    // Replay paints the magenta line and then erases along it, copying pixels back from source.
    replay_shapes(work, source, list);
    // Squares 6 x 6 centred at x = 11..20: columns 8..22, rows 17..22.
    for (int y = 17; y < 23; ++y)
        for (int x = 8; x < 23; ++x)
            ASSERT_EQ(work.pixel(x, y), source.pixel(x, y)) << x << "," << y;
    // Outside the erased span the line is still there, both to the right (x = 30) and to the left
    // (x = 5).
    EXPECT_EQ(work.pixel(30, 20), (Rgb{255, 0, 255}));
    EXPECT_EQ(work.pixel(5, 20), (Rgb{255, 0, 255}));

    // The widest eraser the encoding holds restores the whole picture at once.
    opt.width = 19999;
    list.press(ShapeTool::Eraser, {30, 20}, opt);
    list.move_step(ShapeTool::Eraser, {31, 20});
    work = source;
    replay_shapes(work, source, list);
    EXPECT_EQ(work, source);
}

TEST(ShapeReplayTest, SolidFiguresFillInTheLineColour)
{
    const Bitmap white = test::solid(40, 40, {255, 255, 255});
    DrawOptions opt;
    opt.width = 1;
    opt.hollow = false;
    opt.colour = {10, 20, 30};
    ShapeList list;
    list.press(ShapeTool::Ellipse, {5, 5}, opt);
    list.move_step(ShapeTool::Ellipse, {35, 35});
    list.press(ShapeTool::RoundRect, {0, 0}, opt);
    list.move_step(ShapeTool::RoundRect, {3, 3});
    Bitmap work = white;
    replay_shapes(work, white, list);
    // With hollow off, the ellipse fills its inside in the line colour. The corner (6,6) of its
    // bounding box lies outside the curve and stays white.
    EXPECT_EQ(work.pixel(20, 20), (Rgb{10, 20, 30}));  // inside the ellipse
    EXPECT_EQ(work.pixel(6, 6), (Rgb{255, 255, 255})); // outside it, inside its box
    // The small solid round rectangle from (0,0) to (3,3) fills (1,1).
    EXPECT_EQ(work.pixel(1, 1), (Rgb{10, 20, 30}));

    opt.hollow = true;
    ShapeList hollow;
    hollow.press(ShapeTool::Ellipse, {5, 5}, opt);
    hollow.move_step(ShapeTool::Ellipse, {35, 35});
    work = white;
    replay_shapes(work, white, hollow);
    // A hollow ellipse draws only its outline, so the centre stays white.
    EXPECT_EQ(work.pixel(20, 20), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace lumtrex
