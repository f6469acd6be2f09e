// The preview canvas at its design size (357 x 322): where pictures land in
// each view mode, the zoom steps, the scroll bars and the mapping from canvas
// positions to picture pixels.
#include "editor/window/full_screen_view.h"
#include "editor/window/preview_canvas.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <cmath>

namespace lumtrex {
namespace {

class EditorCanvas : public ::testing::Test {
protected:
    PreviewCanvas canvas;

    void SetUp() override
    {
        // The extra 17 pixels in each direction are not part of canvas_size, as the assertion
        // checks.
        canvas.resize(357 + 17, 322 + 17);
        canvas.show();  // lays the canvas out at its size
        ASSERT_EQ(canvas.canvas_size(), QSize(357, 322));
    }
    // The order matters: first the picture size, then the rendered image, then reset_for_opening,
    // which chooses the opening view mode.
    void load(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::gray);
        canvas.picture_loaded(w, h);
        canvas.set_rendered(img);
        canvas.reset_for_opening();
    }
    QPoint picture_at(int x, int y) const
    {
        // to_picture gives fractional pixels, which are rounded to the nearest whole pixel.
        const QPointF p = canvas.to_picture(QPoint(x, y));
        return QPoint(int(std::nearbyint(p.x())), int(std::nearbyint(p.y())));
    }
};

TEST_F(EditorCanvas, ActualSizeCentresAPictureThatFits)
{
    load(100, 50);
    EXPECT_EQ(canvas.view_mode(), PreviewCanvas::ActualSize);
    const ViewMapping m = canvas.mapping();
    // The picture is centred: (357 − 100) / 2 = 128 and (322 − 50) / 2 = 136.
    EXPECT_EQ(m.offset_x, 128);
    EXPECT_EQ(m.offset_y, 136);
    EXPECT_EQ(picture_at(128, 136), QPoint(0, 0));
    EXPECT_FALSE(canvas.h_bar()->isEnabled());
}

TEST_F(EditorCanvas, ActualSizeScrollsAWidePictureFromTheTop)
{
    load(500, 200);
    EXPECT_EQ(canvas.view_mode(), PreviewCanvas::Fit);  // wider than the canvas at opening
    canvas.actual_size();
    EXPECT_TRUE(canvas.h_bar()->isEnabled());
    // At actual size the bar's range is 500 − 357 = 143. Height 200 fits in 322, so there is no
    // vertical bar, and the picture starts at the top left rather than centred.
    EXPECT_EQ(canvas.h_bar()->maximum(), 143);
    EXPECT_FALSE(canvas.v_bar()->isEnabled());
    EXPECT_EQ(canvas.mapping().offset_x, 0);
    EXPECT_EQ(canvas.mapping().offset_y, 0);
}

TEST_F(EditorCanvas, FitMapsCanvasToPicture)
{
    load(800, 600);
    EXPECT_EQ(canvas.view_mode(), PreviewCanvas::Fit);
    const ViewMapping m = canvas.mapping();
    EXPECT_EQ(m.offset_x, 0);
    EXPECT_EQ(m.offset_y, 27);
    EXPECT_EQ(canvas.displayed_size(), QSize(357, 268));
    // Scale is 357 / 800 = 0.44625, and height 600 × 0.44625 = 267.75 rounds to 268. That gives
    // offset (322 − 268) / 2 = 27.
    EXPECT_DOUBLE_EQ(m.scale_x, 0.44625);
    EXPECT_DOUBLE_EQ(m.scale_y, 268.0 / 600);
    // Worked: 100 / 0.44625 ≈ 224.1 and (100 − 27) × 600 / 268 ≈ 163.4.
    EXPECT_EQ(picture_at(100, 100), QPoint(224, 163));
}

TEST_F(EditorCanvas, FitOfATallPicture)
{
    load(600, 800);
    EXPECT_EQ(canvas.mapping().offset_x, 58);
    // The width is 600 × 322 / 800 = 241.5, shown as 242. The offset 58 is about half of the 115
    // pixels left over.
    EXPECT_EQ(canvas.displayed_size(), QSize(300 - 58, 322));
}

TEST_F(EditorCanvas, ZoomStepsFromTheDisplayedSize)
{
    load(400, 300);
    canvas.actual_size();
    std::vector<int> in;
    for (int i = 0; i < 5; ++i) {
        canvas.zoom(true);
        in.push_back(canvas.displayed_size().width());
    }
    // Each step is 5% of the previous, rounded displayed width: 441 × 1.05 = 463.05 gives 463, and
    // 463 × 1.05 = 486.15 gives 486.
    EXPECT_EQ(in, (std::vector<int>{420, 441, 463, 486, 510}));
    EXPECT_EQ(canvas.view_mode(), PreviewCanvas::Zoom);

    load(400, 300);
    canvas.actual_size();
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) {
        canvas.zoom(false);
        out.push_back(canvas.displayed_size().width());
    }
    // Zooming out works the same way: 361 × 0.95 = 342.95 gives 343.
    EXPECT_EQ(out, (std::vector<int>{380, 361, 343, 326, 310}));
}

TEST_F(EditorCanvas, ZoomingBackOutReturnsToTheCentredPicture)
{
    load(300, 200);
    for (int i = 0; i < 10; ++i)
        canvas.zoom(true);
    ASSERT_TRUE(canvas.h_bar()->isEnabled());
    canvas.h_bar()->setValue(canvas.h_bar()->maximum());
    for (int i = 0; i < 12; ++i)
        canvas.zoom(false);
    EXPECT_FALSE(canvas.h_bar()->isEnabled());
    EXPECT_EQ(canvas.h_bar()->value(), 0);
    const QSize z = canvas.displayed_size();
    // Once the picture is narrower than the canvas again, the bar is disabled and reset to 0, and
    // the picture is centred using integer halves.
    EXPECT_EQ(canvas.mapping().offset_x, 357 / 2 - z.width() / 2);
}

TEST_F(EditorCanvas, PanOnlyWithSomethingToScroll)
{
    load(100, 50);
    canvas.start_pan();
    EXPECT_FALSE(canvas.pan_mode());
    load(1000, 1000);
    canvas.actual_size();
    canvas.start_pan();
    EXPECT_TRUE(canvas.pan_mode());
}

TEST(EditorFullScreen, NeverEnlarges)
{
    // The 100 x 50 picture keeps its size and is centred: (1280 − 100) / 2 = 590. The 2560 x 900
    // picture is halved to 1280 x 450 and centred at (900 − 450) / 2 = 225.
    EXPECT_EQ(FullScreenView::placement(100, 50, 1280, 900), QRect(590, 425, 100, 50));
    EXPECT_EQ(FullScreenView::placement(2560, 900, 1280, 900), QRect(0, 225, 1280, 450));
}

}  // namespace
}  // namespace lumtrex
