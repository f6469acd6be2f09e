// The converter's two runs on real files, as the window and the command line
// call them: names too long for the file system, transparency written where
// alpha cannot go, and the colour profile carried into the output.
#include "tools/convert/format_run.h"
#include "tools/convert/size_run.h"

#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace lumtrex {
namespace {

const QString kStamp = QStringLiteral("20061231235959");

QByteArray p3_profile() { return test::read_all(QStringLiteral(LUMTREX_TEST_DATA "/display_p3.icc")); }

QStringList files_in(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// A source whose name is fine but whose new-file name (name + "_" + 14 digits +
// extension) passes 255 bytes: both runs say so, naming the file, and write nothing.
TEST(ConvertRuns, NewNameTooLongIsToldByName)
{
    test::TempDir dir;
    const QString name = QString(237, QLatin1Char('n')) + QStringLiteral(".jpg");  // 241 bytes
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(20, 10), 90, jpeg));
    test::write_all(dir.file(name), jpeg);

    RecordingPrompt convert_prompt;
    FormatOptions fo;
    EXPECT_EQ(convert_file(dir.path(), name, fo, kStamp, convert_prompt), FormatResult::SaveFailed);
    const QString converted = dir.file(new_file_name(target_name(name, TargetFormat::Jpeg), kStamp));
    EXPECT_EQ(convert_prompt.shown, QStringList{name_too_long_text(converted)});

    RecordingPrompt size_prompt;
    SizeOptions so;
    so.width = 10;
    so.height = 5;
    EXPECT_EQ(resize_file(dir.file(name), so, kStamp, size_prompt), SizeResult::SaveFailed);
    EXPECT_EQ(size_prompt.shown, QStringList{name_too_long_text(dir.file(new_file_name(name, kStamp)))});
    EXPECT_TRUE(size_prompt.shown[0].contains(name));

    EXPECT_EQ(files_in(dir.path()), QStringList{name});
    EXPECT_EQ(test::read_all(dir.file(name)), jpeg);
}

// A PNG whose transparent pixels hide dark red becomes white there in a JPEG,
// a 24-bit BMP and a GIF; its opaque pixels keep their colour.
TEST(ConvertRuns, TransparencyBecomesWhite)
{
    test::TempDir dir;
    Bitmap pic = Bitmap::make(32, 32, PixelFormat::Bit32);
    ASSERT_FALSE(pic.empty());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = pic.row(y) + 4 * x;
            p[0] = 20;
            p[1] = 0;
            p[2] = 140;
            p[3] = x < 16 ? 0 : 255;
        }
    QByteArray png;
    ASSERT_TRUE(encode_png(pic, png));
    test::write_all(dir.file(QStringLiteral("clear.png")), png);
    const struct {
        TargetFormat target;
        int bmp_bits;
        int tolerance;
    } cases[] = {{TargetFormat::Jpeg, 16, 4}, {TargetFormat::Bmp, 24, 0}, {TargetFormat::Gif, 16, 2}};
    for (const auto& c : cases) {
        FormatOptions opt;
        opt.target = c.target;
        opt.bmp_bits = c.bmp_bits;
        opt.jpeg_quality = 95;
        RecordingPrompt prompt;
        QString written;
        ASSERT_EQ(convert_file(dir.path(), QStringLiteral("clear.png"), opt, kStamp, prompt, &written),
                  FormatResult::Written);
        const ImageResult r = load_any(written);
        ASSERT_TRUE(r.ok()) << written.toStdString();
        const Rgb hidden = r.bitmap.pixel(4, 4), solid = r.bitmap.pixel(24, 4);
        EXPECT_GE(std::min({hidden.r, hidden.g, hidden.b}), 255 - c.tolerance) << written.toStdString();
        EXPECT_NEAR(solid.r, 140, c.tolerance + 2) << written.toStdString();
        EXPECT_NEAR(solid.b, 20, c.tolerance + 2) << written.toStdString();
    }
}

// A photo's profile reaches the converted and the resized file where their
// format can carry it; a PNG's iCCP is read as well as a JPEG's APP2 markers.
TEST(ConvertRuns, ColourProfileGoesWithThePixels)
{
    test::TempDir dir;
    const QByteArray p3 = p3_profile();
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(40, 30), 90, jpeg, p3));
    test::write_all(dir.file(QStringLiteral("p3.jpg")), jpeg);
    QByteArray png;
    ASSERT_TRUE(encode_png_with_profile(test::photo_like(40, 30), png, p3));
    test::write_all(dir.file(QStringLiteral("p3.png")), png);

    const struct {
        const char* source;
        TargetFormat target;
        bool carried;
    } cases[] = {{"p3.jpg", TargetFormat::Jpeg, true},
                 {"p3.png", TargetFormat::Jpeg, true},
                 {"p3.jpg", TargetFormat::Bmp, false},
                 {"p3.jpg", TargetFormat::Tga, false}};
    for (const auto& c : cases) {
        FormatOptions opt;
        opt.target = c.target;
        RecordingPrompt prompt;
        QString written;
        ASSERT_EQ(convert_file(dir.path(), QString::fromUtf8(c.source), opt, kStamp, prompt, &written),
                  FormatResult::Written);
        EXPECT_EQ(icc_profile_of_file(written), c.carried ? p3 : QByteArray()) << c.source;
    }
    SizeOptions so;
    so.width = 20;
    so.height = 15;
    so.overwrite = true;
    RecordingPrompt prompt;
    ASSERT_EQ(resize_file(dir.file(QStringLiteral("p3.jpg")), so, kStamp, prompt), SizeResult::Written);
    EXPECT_EQ(icc_profile_of_file(dir.file(QStringLiteral("p3.jpg"))), p3);
}

}  // namespace
}  // namespace lumtrex
