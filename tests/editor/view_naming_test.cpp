/*
 * Tests the pure helpers behind the editor's preview and output naming: fitting a picture into the
 * canvas, mapping canvas points back to picture pixels, zoom steps and scroll ranges, the
 * nine-cell placement grid, date-stamp patterns and output file names. Each test runs table cases
 * through a free function and compares exact results, so the expected numbers fix the rounding of
 * each helper.
 */
#include "editor/date_text.h"
#include "editor/placement_grid.h"
#include "editor/view_mapping.h"

#include "tests/editor/editor_test_util.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(ViewMapping, FitRectangle)
{
    struct Case {
        int pw, ph, cw, ch;
        ViewRect want;
    };
    // For 800 x 600 in 357 x 322 the width limits the scale to 357/800, so the height is 268 and
    // the rectangle sits (322 - 268) / 2 = 27 down; a zero side gives an empty rectangle.
    const Case cases[] = {
        {800, 600, 357, 322, {0, 27, 357, 295}},
        {600, 800, 357, 322, {58, 0, 300, 322}},
        {100, 50, 357, 322, {0, 72, 357, 250}},  // a small picture is enlarged
        {1, 1, 357, 322, {17, 0, 339, 322}},
        {0, 50, 357, 322, {}},
    };
    for (const Case& c : cases) {
        const ViewRect r = fit_rect(c.pw, c.ph, c.cw, c.ch);
        EXPECT_EQ(r, c.want) << c.pw << "x" << c.ph << " -> " << r.left << "," << r.top << "," << r.right << ","
                             << r.bottom;
    }
}

TEST(ViewMapping, FittedPressMapsToThePicture)
{
    const ViewRect r = fit_rect(800, 600, 357, 322);
    ViewMapping m;
    m.offset_x = r.left;
    m.offset_y = r.top;
    // Both scales come from the fitted rectangle, so x is 357/800 and y is 268/600.
    m.scale_x = double(r.width()) / 800;
    m.scale_y = double(r.height()) / 600;
    EXPECT_DOUBLE_EQ(m.scale_x, 0.44625);
    // Canvas x 100 maps to 100 / 0.44625 = 224.1, and y (100 - 27) / 0.4467 = 163.4, both rounded
    // down to whole pixels here.
    EXPECT_EQ(picture_point(100, 100, m), (IPoint{224, 163}));
    // Actual size, 100 x 50 centred in 357 x 322 at (128, 136).
    ViewMapping actual;
    // The integer halves give offsets 178 - 50 = 128 and 161 - 25 = 136, so that canvas point is
    // the picture's origin.
    actual.offset_x = 357 / 2 - 100 / 2;
    actual.offset_y = 322 / 2 - 50 / 2;
    EXPECT_EQ(picture_point(128, 136, actual), (IPoint{0, 0}));
    // Far outside the canvas the point stays a point of the shape list.
    ViewMapping tiny;
    tiny.scale_x = tiny.scale_y = 0.01;
    // The y result is 5 / 0.01 = 500 as scaled, while x, which would be -100000000, comes back as
    // -59999, so the mapping bounds how far a point can go.
    EXPECT_EQ(picture_point(-1000000, 5, tiny), (IPoint{-59999, 500}));
}

TEST(ViewMapping, ZoomStepsAndTheirLimits)
{
    auto run = [](int from, bool in) {
        std::vector<int> out;
        ViewSize v{from, from};
        for (int i = 0; i < 5; ++i) {
            v = *zoomed_size(v, in);
            out.push_back(v.width);
        }
        return out;
    };
    // Each step is 5 % of the current size, rounded: 400, 420, 441, 463.05 to 463, and so on.
    EXPECT_EQ(run(400, true), (std::vector<int>{420, 441, 463, 486, 510}));
    EXPECT_EQ(run(400, false), (std::vector<int>{380, 361, 343, 326, 310}));
    // The step is the rounded 5 %, with halves going to the even integer: 1.5 gives 2, 2.5 gives 2
    // and 0.5 gives 0.
    EXPECT_EQ(zoom_step(30), 2);
    EXPECT_EQ(zoom_step(50), 2);
    EXPECT_EQ(zoom_step(10), 0);
    // At size 10 the step is 0, so zooming out leaves the size as it was.
    EXPECT_EQ(zoomed_size({10, 10}, false), (ViewSize{10, 10}));
    // A size that would overflow gives no value instead of a wrapped one.
    EXPECT_FALSE(zoomed_size({2000000000, 2000000000}, true).has_value());

    // The maximum is content minus viewport, 500 - 357 = 143; content that fits, 200 in 322,
    // disables scrolling.
    const ScrollRange r = scroll_range(500, 357);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.maximum, 143);
    EXPECT_FALSE(scroll_range(200, 322).enabled);
}

TEST(PlacementGrid, NineCells)
{
    // A 1000 x 800 picture, a first line of 200 x 40.
    struct Case {
        GridCell cell;
        const char* hint;
        const char* x;
        const char* y;
    };
    // The centre cells put the line's middle at the picture's middle, x (1000 - 200) / 2 = 400 of
    // 1000 giving 40 and y 380 of 800 giving 47.5; the edge cells sit 1 percent inside, so 80
    // becomes 79 and 95 becomes 94.
    const Case cases[] = {
        {GridCell::TopLeft, "左上", "1", "1"},         {GridCell::TopCentre, "上中", "40", "1"},
        {GridCell::TopRight, "右上", "79", "1"},       {GridCell::MiddleLeft, "左中", "1", "47.5"},
        {GridCell::Centre, "中", "40", "47.5"},        {GridCell::MiddleRight, "右中", "79", "47.5"},
        {GridCell::BottomLeft, "左下", "1", "94"},     {GridCell::BottomCentre, "下中", "40", "94"},
        {GridCell::BottomRight, "右下", "79", "94"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_hint(c.cell), QString::fromUtf8(c.hint));
        const GridPlace p = grid_place(c.cell, 1000, 800, 200, 40);
        ASSERT_TRUE(p.x && p.y);
        EXPECT_EQ(percent_text(*p.x), QLatin1String(c.x)) << c.hint;
        EXPECT_EQ(percent_text(*p.y), QLatin1String(c.y)) << c.hint;
    }
    // A zero picture width leaves x unset while y is still computed.
    const GridPlace none = grid_place(GridCell::Centre, 0, 800, 10, 10);
    EXPECT_FALSE(none.x.has_value());
    EXPECT_TRUE(none.y.has_value());
}

TEST(DateText, FormatsAndComposition)
{
    const QDate d(2006, 5, 3);
    struct Case {
        const char* pattern;
        const char* want;
    };
    // Letters match in either case; mm and dd pad to two digits, m and d do not, and mmm reads as
    // mm then m.
    const Case cases[] = {
        {"yyyy年mm月dd日", "2006年05月03日"}, {"yyyy年m月d日", "2006年5月3日"}, {"yy-m-d", "06-5-3"},
        {"yy:mm:dd", "06:05:03"},             {"YYYY/MM/DD", "2006/05/03"},   {"dd.mm.yyyy", "03.05.2006"},
        {"mmm", "055"},                       {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_stamp_date(d, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.want)) << c.pattern;

    const QString t = QStringLiteral("2006-05-03 10:20:30");
    // The date part ends in a space, the time follows it when both are asked for, neither gives an
    // empty text, and a text that is not a date makes the result false.
    EXPECT_EQ(compose_date_text(t, QStringLiteral("yyyy年m月d日"), true, false), QStringLiteral("2006年5月3日 "));
    EXPECT_EQ(compose_date_text(t, QStringLiteral("yyyy-mm-dd"), true, true), QStringLiteral("2006-05-03 10:20:30"));
    EXPECT_EQ(compose_date_text(t, QStringLiteral("yyyy-mm-dd"), false, true), QStringLiteral("10:20:30"));
    EXPECT_EQ(compose_date_text(t, QStringLiteral("yyyy-mm-dd"), false, false), QString());
    EXPECT_FALSE(compose_date_text(QStringLiteral("not a date"), QStringLiteral("yyyy"), true, true));
}

TEST(DateText, OutputNames)
{
    const QDateTime when(QDate(2006, 12, 13), QTime(10, 20, 30));
    // The stamp has no separators, and its year takes four or two digits as the pattern's year
    // does.
    const QString stamp = editor_time_stamp(when, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(stamp, QStringLiteral("20061213102030"));
    EXPECT_EQ(editor_time_stamp(when, QStringLiteral("yy年m月d日")), QStringLiteral("061213102030"));
    // A new file keeps the full source name and appends an underscore, the stamp and the source's
    // extension.
    EXPECT_EQ(output_path(OutputMode::NewFile, QStringLiteral("/pics/photo.jpg"), QString(), stamp),
              QStringLiteral("/pics/photo.jpg_20061213102030.jpg"));
    EXPECT_EQ(output_path(OutputMode::Overwrite, QStringLiteral("/pics/a.jpg"), QString(), stamp),
              QStringLiteral("/pics/a.jpg"));
    EXPECT_EQ(output_path(OutputMode::Folder, QStringLiteral("/pics/a.jpg"), QStringLiteral("/out"), stamp),
              QStringLiteral("/out/a.jpg"));
}

}  // namespace
}  // namespace lumtrex
