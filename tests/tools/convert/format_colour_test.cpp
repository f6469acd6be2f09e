// The format page's "转换为sRGB": off, a picture with a colour profile is
// written with its pixels and its profile; on, converted to sRGB and written
// without the profile.
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/loader.h"
#include "tests/support/icc_fixture.h"
#include "tests/tools/convert/window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

#include <cstdlib>

namespace lumtrex {
namespace {

using FormatColour = test::ConvertWindowTest;

// Largest difference over the three channels, each compared on its own.
int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST_F(FormatColour, ToSrgbBoxConvertsAndDropsTheProfile)
{
    const QByteArray p3 = test::profile_of(test::Space::DisplayP3);
    Bitmap pic = Bitmap::make(32, 24, PixelFormat::Bit24);
    pic.fill({220, 60, 40});
    QByteArray bytes;
    // Quality 100 with a Display P3 profile embedded, so the decoded pixel stays close to the
    // fill.
    ASSERT_TRUE(encode_jpeg(pic, 100, bytes, p3));
    write(QStringLiteral("phone.jpg"), bytes);
    // raw is the pixel as the loader returns it; srgb is the same pixel converted from Display P3.
    const Rgb raw = load_registered(path(QStringLiteral("phone.jpg"))).bitmap.pixel(16, 12);
    const Rgb srgb = test::srgb_of(test::Space::DisplayP3, raw);

    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_TRUE(open({QStringLiteral("phone.jpg")}));
        auto* box = child<QCheckBox>("srgbcheck");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("转换为sRGB"));
        box->setChecked(on);
        child<QRadioButton>("bmpcheck")->click();
        child<QRadioButton>("BmpBits24")->click();
        w->format_page()->start_button()->click();
        const QStringList made = QDir(folder).entryList({QStringLiteral("phone.BMP_*")});
        ASSERT_EQ(made.size(), 1);
        const ImageResult out = load_registered(path(made[0]));
        ASSERT_TRUE(out.ok());
        // A 24-bit BMP is lossless, so with the box off the pixel must equal raw exactly; with it
        // on, 1 step is allowed for rounding.
        EXPECT_LE(distance(out.bitmap.pixel(16, 12), on ? srgb : raw), on ? 1 : 0);
        QFile::remove(path(made[0]));

        // A JPEG keeps the profile unless converted.
        ASSERT_TRUE(open({QStringLiteral("phone.jpg")}));
        child<QCheckBox>("srgbcheck")->setChecked(on);
        child<QRadioButton>("jpegcheck")->click();
        w->format_page()->start_button()->click();
        const QStringList jpegs = QDir(folder).entryList({QStringLiteral("phone.JPG_*")});
        ASSERT_EQ(jpegs.size(), 1);
        // Off, the embedded profile bytes must come back unchanged; on, the file carries none.
        EXPECT_EQ(icc_profile_of_file(path(jpegs[0])), on ? QByteArray() : p3);
        const Rgb got = load_registered(path(jpegs[0])).bitmap.pixel(16, 12);
        // The JPEG is encoded again, so both cases allow 3 steps of loss.
        EXPECT_LE(distance(got, on ? srgb : raw), 3) << "quality 80 on a flat colour";
        QFile::remove(path(jpegs[0]));
    }
}

}  // namespace
}  // namespace lumtrex
