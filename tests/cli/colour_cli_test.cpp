// convert --to-srgb: a picture with a colour profile converted to sRGB and
// written without the profile; without the option, pixels and profile kept.
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumtrex {
namespace {

// The largest difference over the three channels, so one tolerance bounds every channel: {30, 190,
// 120} against {32, 185, 121} gives max(2, 5, 1) = 5.
int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST(ColourCli, ToSrgbConvertsAndDropsTheProfile)
{
    const QByteArray adobe = test::profile_of(test::Space::AdobeRgb);
    Bitmap pic = Bitmap::make(16, 12, PixelFormat::Bit32);
    pic.fill({30, 190, 120});
    // Writes 255 into the fourth byte of each 4-byte pixel, all 16 x 12 of them.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            pic.row(y)[x * 4 + 3] = 255;
    QByteArray png;
    ASSERT_TRUE(encode_png_with_profile(pic, png, adobe));
    // The expected converted colour comes from the fixture, not from the command line, so the run
    // is checked against an independent value.
    const Rgb srgb = test::srgb_of(test::Space::AdobeRgb, {30, 190, 120});
    // If the conversion barely moved this colour, the converted and unconverted results would both
    // fall within tolerances of at most 3, and the test could not tell them apart.
    ASSERT_GT(distance(srgb, {30, 190, 120}), 10) << "a colour that the conversion moves";

    const struct {
        const char* to;
        const char* made;    // the new file's pattern
        bool to_srgb;
        int tolerance;       // JPEG at quality 100 on a flat colour
        bool profile_kept;   // JPEG holds a profile, BMP none
    } cases[] = {
        {"bmp", "photo.BMP_*", false, 0, false},
        {"bmp", "photo.BMP_*", true, 1, false},
        {"jpeg", "photo.JPG_*", false, 2, true},
        {"jpeg", "photo.JPG_*", true, 3, false},
    };
    // Each case checks three things: the centre pixel, the profile that was written, and the
    // source file.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.to_srgb ? " --to-srgb" : ""));
        // Each case gets a fresh folder, so the name pattern finds only that case's output.
        test::TempDir dir;
        const QString src = dir.file(QStringLiteral("photo.png"));
        ASSERT_TRUE(test::write_all(src, png));
        // Both format options go to every case, whichever format is chosen.
        QStringList args{QStringLiteral("convert"), QStringLiteral("--to"), QString::fromLatin1(c.to),
                         QStringLiteral("--quality"), QStringLiteral("100"), QStringLiteral("--bmp-bits"),
                         QStringLiteral("24")};
        if (c.to_srgb)
            args << QStringLiteral("--to-srgb");
        QString err;
        // The source path is appended last, after the options; standard error is printed when the
        // status is not 0.
        ASSERT_EQ(test::run(QStringLiteral(LUMTREX_CLI), args << src, nullptr, &err), 0) << err.toStdString();
        const QStringList made = QDir(dir.path()).entryList({QString::fromLatin1(c.made)});
        ASSERT_EQ(made.size(), 1);
        const QString out = dir.file(made[0]);
        const ImageResult r = load_registered(out);
        ASSERT_TRUE(r.ok());
        // Pixel (8, 6) is the centre of the 16 x 12 picture.
        EXPECT_LE(distance(r.bitmap.pixel(8, 6), c.to_srgb ? srgb : Rgb{30, 190, 120}), c.tolerance);
        // Only JPEG without --to-srgb must carry the Adobe RGB profile bytes; every other case
        // must have no profile at all.
        EXPECT_EQ(icc_profile_of_file(out), c.profile_kept ? adobe : QByteArray());
        EXPECT_EQ(test::read_all(src), png) << "the source is untouched";
    }
}

}  // namespace
}  // namespace lumtrex
