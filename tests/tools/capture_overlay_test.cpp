// The capture overlay driven by mouse and key events on a known frozen screen:
// drawing, resizing, moving and squeezing the selection, cancelling, and the
// capture files it writes.
#include "imaging/codecs/bmp_codec.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"
#include "tools/capture/capture_file.h"
#include "tools/capture/capture_view.h"
#include "tools/capture/window/capture_overlay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace lumtrex {
namespace {

using test::TempDir;

constexpr int kScreenW = 400, kScreenH = 300;

// Every pixel its own colour: red from x, green from y, blue from both.
QRgb screen_pixel(int x, int y) { return qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 128 + 7); }

QImage frozen_screen()
{
    QImage img(kScreenW, kScreenH, QImage::Format_RGB32);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            img.setPixel(x, y, screen_pixel(x, y));
    return img;
}

class CaptureOverlay : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingPrompt prompt;
    int capture_count = 0;
    bool capture_open = false;
    QStringList selected;  // what the main window was asked to select
    bool list_finds_file = true;
    std::unique_ptr<lumtrex::CaptureOverlay> w;

    void SetUp() override { open(tmp.path()); }

    void open(const QString& folder)
    {
        CaptureHandOver h;
        h.capture_count = &capture_count;
        h.capture_open = &capture_open;
        h.folder = folder;
        h.select_file = [this](const QString& path) {
            selected << path;
            return list_finds_file;
        };
        w = std::make_unique<lumtrex::CaptureOverlay>(prompt, h);
        w->FormShow(frozen_screen());
        w->resize(kScreenW, kScreenH);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &e);
    }
    void hover(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // Press, move through the points in order, release.
    void drag(std::initializer_list<QPoint> path, Qt::MouseButton b = Qt::LeftButton)
    {
        auto it = path.begin();
        hover(*it);
        mouse(QEvent::MouseButtonPress, *it, b, b);
        for (++it; it != path.end(); ++it)
            mouse(QEvent::MouseMove, *it, Qt::NoButton, b);
        mouse(QEvent::MouseButtonRelease, *(path.end() - 1), b, Qt::NoButton);
    }
    void right_click(QPoint p)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
    void key(int k) { QTest::keyClick(w.get(), Qt::Key(k)); }
    Box sel() const { return w->selection().selection(); }
    QStringList capture_files() const { return QDir(tmp.path()).entryList({QStringLiteral("*.BMP")}, QDir::Files); }
};

// Drawn from lower right to upper left, the capture is the 200 x 150 area at
// (100, 50) the right way round, written as ScreenCopy0.BMP and handed over.
TEST_F(CaptureOverlay, BackwardDragCapturesTheAreaUpright)
{
    drag({{300, 200}, {250, 150}, {100, 50}});
    EXPECT_EQ(sel(), (Box{300, 200, 100, 50}));
    EXPECT_EQ(w->selection().position_text(), QStringLiteral("左上角:X=100,Y=50  右下角:X=300,Y=200"));
    key(Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const QString path = tmp.file(QStringLiteral("ScreenCopy0.BMP"));
    EXPECT_EQ(selected, QStringList{path});
    EXPECT_TRUE(capture_open);
    EXPECT_EQ(capture_count, 1);
    const ImageResult r = decode_bmp(test::read_all(path));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.depth, PixelFormat::Bit32);
    ASSERT_EQ(r.bitmap.width(), 200);
    ASSERT_EQ(r.bitmap.height(), 150);
    for (QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 149), QPoint(199, 149), QPoint(57, 93)}) {
        const QRgb want = screen_pixel(100 + p.x(), 50 + p.y());
        const Rgb got = r.bitmap.pixel(p.x(), p.y());
        EXPECT_EQ(qRgb(got.r, got.g, got.b), want) << p.x() << "," << p.y();
        EXPECT_EQ(r.bitmap.alpha_at(p.x(), p.y()), 255);
    }
}

// The display: dimmed outside, the screen's own pixels inside, the frame and
// the text line in the capture colour above the selection.
TEST_F(CaptureOverlay, DisplayShowsTheSelectionUndimmed)
{
    drag({{100, 80}, {200, 180}});
    const QImage& d = w->display();
    EXPECT_EQ(d.pixel(50, 250), qRgb(50 / 2, 250 / 2, 7 / 2));    // outside: halved
    EXPECT_EQ(d.pixel(150, 130), screen_pixel(150, 130));          // inside: as it was
    EXPECT_EQ(d.pixel(100, 80 - 20), capture_colour().rgb());  // behind the position line
    EXPECT_EQ(d.pixel(100, 80 - 33), capture_colour().rgb());  // behind the hint line
    EXPECT_EQ(d.pixel(200, 180), capture_colour().rgb());          // a handle
}

TEST_F(CaptureOverlay, CursorFollowsHandlesAndSelection)
{
    drag({{100, 100}, {200, 160}});
    struct Case {
        QPoint at;
        CaptureCursor want;
    };
    const Case cases[] = {
        {{150, 130}, CaptureCursor::Move},        {{30, 30}, CaptureCursor::Arrow},
        {{100, 100}, CaptureCursor::DiagonalDown}, {{200, 160}, CaptureCursor::DiagonalDown},
        {{200, 100}, CaptureCursor::DiagonalUp},   {{100, 160}, CaptureCursor::DiagonalUp},
        {{150, 100}, CaptureCursor::Vertical},     {{150, 160}, CaptureCursor::Vertical},
        {{100, 130}, CaptureCursor::Horizontal},   {{200, 130}, CaptureCursor::Horizontal},
        {{105, 100}, CaptureCursor::Arrow},       // the handle's edge is outside it
    };
    for (const Case& c : cases) {
        hover(c.at);
        EXPECT_EQ(w->selection().cursor(), c.want) << c.at.x() << "," << c.at.y();
    }
    // Drawn the other way round horizontally, the corner handles trade places
    // and so do their diagonals: each corner keeps the cursor of where it is.
    right_click({150, 130});
    drag({{200, 100}, {100, 160}});
    hover({100, 160});
    EXPECT_EQ(w->selection().cursor(), CaptureCursor::DiagonalUp);
    hover({100, 100});
    EXPECT_EQ(w->selection().cursor(), CaptureCursor::DiagonalDown);
}

// A selection over 10 pixels each way is resized by a handle; one of 8 x 8 is
// moved by the same strokes.
TEST_F(CaptureOverlay, SmallSelectionHasNoHandles)
{
    drag({{100, 100}, {120, 120}});
    drag({{100, 100}, {101, 101}, {90, 90}});
    EXPECT_EQ(sel(), (Box{90, 90, 120, 120}));

    right_click({0, 0});
    drag({{100, 100}, {108, 108}});
    drag({{100, 100}, {101, 101}, {90, 90}});
    EXPECT_EQ(sel(), (Box{90, 90, 98, 98}));
}

// Pressing inside moves the selection by exactly the pointer's way; at the
// screen's edge each coordinate stops by itself, so the selection is squeezed.
TEST_F(CaptureOverlay, MovingAndSqueezingAtTheEdge)
{
    drag({{10, 10}, {60, 40}});
    drag({{30, 20}, {35, 27}, {47, 33}});
    EXPECT_EQ(sel(), (Box{27, 23, 77, 53}));
    drag({{50, 40}, {40, 40}, {0, 40}});
    EXPECT_EQ(sel(), (Box{0, 23, 27, 53}));
    drag({{10, 40}, {12, 40}, {390, 40}});
    EXPECT_EQ(sel(), (Box{380, 23, 400, 53}));
    key(Qt::Key_Enter);
    const ImageResult r = decode_bmp(test::read_all(tmp.file(QStringLiteral("ScreenCopy0.BMP"))));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bitmap.width(), 20);
    EXPECT_EQ(r.bitmap.height(), 30);
}

// Right button or Esc: first the selection goes, then the overlay closes; no file.
TEST_F(CaptureOverlay, RightClickAndEscCancel)
{
    for (bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Esc" : "right button");
        open(tmp.path());
        drag({{50, 50}, {150, 120}});
        by_key ? key(Qt::Key_Escape) : right_click({80, 80});
        EXPECT_FALSE(w->selection().has_selection());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->display().pixel(100, 100), qRgb(50, 50, 3));  // dimmed again
        by_key ? key(Qt::Key_Escape) : right_click({80, 80});
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(capture_files().isEmpty());
    EXPECT_EQ(capture_count, 0);
    EXPECT_FALSE(capture_open);
    EXPECT_TRUE(selected.isEmpty());
}

// No selection: Enter writes nothing and the overlay stays; other keys do nothing.
TEST_F(CaptureOverlay, NothingSelectedNothingWritten)
{
    key(Qt::Key_Return);
    key(Qt::Key_A);
    drag({{50, 50}, {50, 120}});  // a line has no area
    key(Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(capture_files().isEmpty());
    EXPECT_EQ(capture_count, 0);
}

// A file that cannot be written is reported; the overlay keeps its selection.
TEST_F(CaptureOverlay, WriteFailureKeepsTheOverlay)
{
    open(tmp.file(QStringLiteral("no/such/folder")));
    drag({{50, 50}, {150, 120}});
    key(Qt::Key_Return);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_FALSE(prompt.shown.first().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(sel(), (Box{50, 50, 150, 120}));
    EXPECT_EQ(capture_count, 0);
    EXPECT_FALSE(capture_open);
}

// Files are numbered by capture_count; a file the main list does not show
// leaves capture_open clear. When the editor has taken a capture back (count
// down, file deleted), the next one has its name again.
TEST_F(CaptureOverlay, FilesAreNumberedByTheCount)
{
    drag({{10, 10}, {30, 30}});
    w->accept();  // close without capturing, then capture twice
    for (int i = 0; i < 2; ++i) {
        open(tmp.path());
        list_finds_file = i == 0;
        drag({{10, 10}, {30, 30}});
        w->setFocus();
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &dbl);
        EXPECT_EQ(capture_open, i == 0);
    }
    EXPECT_EQ(capture_files(), (QStringList{QStringLiteral("ScreenCopy0.BMP"), QStringLiteral("ScreenCopy1.BMP")}));
    EXPECT_EQ(capture_count, 2);
    --capture_count;
    ASSERT_TRUE(QFile::remove(tmp.file(QStringLiteral("ScreenCopy1.BMP"))));
    open(tmp.path());
    drag({{10, 10}, {30, 30}});
    key(Qt::Key_Return);
    EXPECT_EQ(selected.last(), tmp.file(QStringLiteral("ScreenCopy1.BMP")));
}

}  // namespace
}  // namespace lumtrex
