// A picture with a colour profile on the editor's canvas: shown in sRGB, as
// other viewers show it, while the rendered picture the batch run writes keeps
// the source's colours (and the file its profile).
#include "editor/window/preview_canvas.h"
#include "imaging/codecs/png_codec.h"
#include "tests/editor/window/editor_window_fixture.h"
#include "tests/support/icc_fixture.h"

#include <cstdlib>

namespace lumtrex::test {
namespace {

using EditorColour = EditorWindowFixture;

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST_F(EditorColour, CanvasShowsSrgbAndTheRenderKeepsTheSourceColours)
{
    const Rgb colour{220, 60, 40};
    Bitmap pic = Bitmap::make(40, 30, PixelFormat::Bit24);
    pic.fill(colour);
    const QByteArray p3 = profile_of(Space::DisplayP3);
    const struct {
        const char* name;
        QByteArray icc;
        Rgb shown;
    } cases[] = {
        {"phone.png", p3, srgb_of(Space::DisplayP3, colour)},
        {"plain.png", {}, colour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_window();
        QByteArray bytes;
        ASSERT_TRUE(encode_png_with_profile(pic, bytes, c.icc));
        ASSERT_TRUE(write_all(file(QString::fromLatin1(c.name)), bytes));
        ASSERT_TRUE(open({file(QString::fromLatin1(c.name))}));
        const QImage& shown = w->canvas()->rendered();
        ASSERT_EQ(shown.size(), QSize(40, 30));
        const QRgb px = shown.pixel(20, 15);
        EXPECT_LE(distance({std::uint8_t(qRed(px)), std::uint8_t(qGreen(px)), std::uint8_t(qBlue(px))}, c.shown), 1);
        EXPECT_EQ(w->work_bmp().pixel(20, 15), colour) << "what is written keeps the source's colours";
    }
}

}  // namespace
}  // namespace lumtrex::test
