// Pictures with a colour profile in the preview: shown converted to sRGB, as
// other viewers show them, whichever way the preview decodes them (a JPEG
// reduced for the pane, a PNG or TIFF whole); a picture without a profile is
// shown as stored.
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "tests/app/window_fixture.h"
#include "tests/support/icc_fixture.h"

#include <cstdlib>

namespace lumtrex {
namespace {

constexpr Rgb kColour{40, 200, 90};  // a green that Display P3 and Adobe RGB hold far outside sRGB's

class PreviewColour : public test::WindowFixture {
protected:
    PreviewPane* pane() const { return w->findChild<PreviewPane*>(QStringLiteral("Panel1")); }
};

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST_F(PreviewColour, PicturesWithAProfileAreShownInSrgb)
{
    const QByteArray p3 = test::profile_of(test::Space::DisplayP3);
    const QByteArray adobe = test::profile_of(test::Space::AdobeRgb);
    Bitmap big = Bitmap::make(2400, 1800, PixelFormat::Bit24);
    big.fill(kColour);
    Bitmap small = Bitmap::make(64, 48, PixelFormat::Bit24);
    small.fill(kColour);
    QByteArray bytes;
    ASSERT_TRUE(encode_jpeg(big, 95, bytes, p3));
    write(QStringLiteral("phone.jpg"), bytes);
    ASSERT_TRUE(encode_png_with_profile(small, bytes, p3));
    write(QStringLiteral("phone.png"), bytes);
    ASSERT_TRUE(encode_tiff_with_profile(small, bytes, adobe));
    write(QStringLiteral("print.tif"), bytes);
    ASSERT_TRUE(encode_png_with_profile(small, bytes, {}));
    write(QStringLiteral("plain.png"), bytes);

    const struct {
        const char* name;
        const QByteArray* profile;  // null: none
        test::Space space;
    } cases[] = {
        {"phone.jpg", &p3, test::Space::DisplayP3},
        {"phone.png", &p3, test::Space::DisplayP3},
        {"print.tif", &adobe, test::Space::AdobeRgb},
        {"plain.png", nullptr, test::Space::DisplayP3},
    };
    open();
    AppState& st = w->state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        const ImageResult stored = load_preview(path);
        ASSERT_TRUE(stored.ok());
        const Rgb raw = stored.bitmap.pixel(stored.bitmap.width() / 2, stored.bitmap.height() / 2);
        const Rgb want = c.profile ? test::srgb_of(c.space, raw) : raw;
        if (c.profile)
            ASSERT_GT(distance(want, raw), 20) << "a colour that the conversion moves";

        select({QString::fromLatin1(c.name)});
        ASSERT_TRUE(st.pic_loaded);
        const Bitmap& shown = st.shown_bmp();
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(distance(shown.pixel(shown.width() / 2, shown.height() / 2), want), 1);
        ASSERT_TRUE(pane()->compose(320, 240));
        EXPECT_LE(distance(st.paint_bmp.pixel(160, 120), want), 1) << "painted as converted";
        // The whole picture, as the commands and the actual-size view take it.
        ASSERT_TRUE(full_view(st));
        EXPECT_LE(distance(st.view_bmp.pixel(st.view_bmp.width() / 2, st.view_bmp.height() / 2), want), 1);
    }
}

}  // namespace
}  // namespace lumtrex
