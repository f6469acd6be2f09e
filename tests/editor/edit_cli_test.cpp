// The command line's `edit`: the editor's batch run from a settings file.
#include "editor/settings_file.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"

#include "tests/editor/editor_test_util.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Path of the command-line program that every test here runs through test::run; the last test also
// looks beside it for the bundled frame files.
const QString kCli = QStringLiteral(LUMTREX_CLI);

// Every call writes to the same name, settings.json, so a test that writes several settings files
// reuses one path.
QString write_settings(const test::TempDir& dir, const QByteArray& json)
{
    const QString path = dir.file(QStringLiteral("settings.json"));
    test::write_all(path, json);
    return path;
}

// A failed encode is recorded through EXPECT_TRUE but does not stop the write, so the file is
// still created with whatever bytes came out.
QString write_bmp(const test::TempDir& dir, const char* name, const Bitmap& pic)
{
    QByteArray bytes;
    EXPECT_TRUE(encode_bmp(pic, bytes));
    const QString path = dir.file(QString::fromUtf8(name));
    test::write_all(path, bytes);
    return path;
}

// Only plain files are listed, sorted by name, so two listings compare equal just when the same
// files are present; subfolders such as "out" are not counted.
QStringList files_in(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The printed defaults must parse back, and serialising them again must give the same JSON as
// default settings with an empty shape list.
TEST(EditCli, PrintsItsDefaultsAsASettingsFileItReads)
{
    QString out;
    ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--print-defaults")}, &out), 0);
    EditorSettings s;
    ShapeList shapes;
    QString error;
    ASSERT_TRUE(settings_from_json(out.toUtf8(), s, shapes, &error)) << error.toStdString();
    // Comparing the JSON text compares every setting and shape without needing equality on the
    // structs.
    EXPECT_EQ(settings_to_json(s, shapes), settings_to_json(EditorSettings(), ShapeList()));
}

// Each bad settings file must end the run with exit code 2 and a message naming the problem, and
// the folder must hold exactly the files it held before the run.
TEST(EditCli, RefusesABadSettingsFileBeforeTouchingAnyFile)
{
    test::TempDir dir;
    const QString pic = write_bmp(dir, "a.bmp", test::photo_like(40, 30));
    // The snapshot is taken after the picture is written but before any settings file, which is
    // why each settings file is removed again before comparing.
    const QStringList before = files_in(dir.path());
    struct Case {
        QByteArray json;
        const char* says;
    };
    // A misspelled key, an out-of-range value, a frame name that does not exist and an empty
    // object with nothing switched on; `says` is the text expected on the error output, the key
    // path for the first two and a fixed message for the others.
    const Case cases[] = {
        {R"({"colour": {"brightness_on": true, "brightnes": 5}})", "colour.brightnes"},
        {R"({"colour": {"brightness_on": true, "brightness": 500}})", "colour.brightness"},
        {R"({"border": {"frame_on": true, "frame_name": "no such frame"}})", "边框文件不存在!"},
        {R"({})", "图片没有任何改变!请将相关设置生效"},
    };
    for (const Case& c : cases) {
        const QString settings = write_settings(dir, c.json);
        QString err;
        EXPECT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings, pic}, nullptr, &err),
                  2)
            << c.json.constData();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
        // Removed so that the listing compares only what the run may have written.
        QFile::remove(settings);
        EXPECT_EQ(files_in(dir.path()), before);
    }
}

TEST(EditCli, StampsEachPictureWithItsPhotoTimeAndNamesTheOutput)
{
    test::TempDir dir;
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(160, 120), 90, jpeg));
    const QString photo = dir.file(QStringLiteral("photo.jpg"));
    // The JPEG carries an EXIF date and time, so the stamp text comes from the photo itself rather
    // than from the settings.
    test::write_all(photo, test::with_exif_datetime(jpeg, "2006:05:13 10:20:30"));
    // Three bytes that are not a PNG: the run skips this file and names it on the error output.
    const QString skipped = dir.file(QStringLiteral("x.png"));
    test::write_all(skipped, "png");
    // The date stamp is switched on and the crop keeps its default percentages.
    const QString settings = write_settings(dir, R"({
        "date_stamp": {"enabled": true, "font_size": 24, "bold": true, "text_colour": [255, 0, 0]},
        "crop": {"enabled": true}
    })");
    QString out, err;
    EXPECT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings, photo, skipped}, &out,
                        &err),
              1);  // the skipped file counts
    EXPECT_TRUE(err.contains(QStringLiteral("x.png"))) << err.toStdString();
    // The output is named after the source, an underscore, fourteen digits and the source's
    // extension; the pattern accepts any fourteen digits.
    const QStringList written = files_in(dir.path()).filter(QRegularExpression(QStringLiteral("^photo\\.jpg_\\d{14}\\.jpg$")));
    ASSERT_EQ(written.size(), 1) << files_in(dir.path()).join(u' ').toStdString();
    const ImageResult r = load_registered(dir.file(written.first()));
    ASSERT_TRUE(r.ok());
    // 160 * 0.6 = 96 and 120 * 0.6 = 72.
    EXPECT_EQ(r.bitmap.width(), 96);  // the crop, 20 % to 80 %
    EXPECT_EQ(r.bitmap.height(), 72);
    // The stamp text "2006-05-13 10:20:30" in red starts at 19 % / 39 %, which the crop keeps.
    int reddish = 0;
    for (int y = 0; y < r.bitmap.height(); ++y)
        for (int x = 0; x < r.bitmap.width(); ++x) {
            const Rgb c = r.bitmap.pixel(x, y);
            reddish += c.r > 200 && c.g < 80 && c.b < 80;
        }
    EXPECT_GT(reddish, 20);
}

// The pixel crop of a settings file is taken as typed: 0 and the picture's own
// size keep the whole picture.
TEST(EditCli, PixelCropIsTakenAsTyped)
{
    // The picture is 30 x 20, so the first case is its full size, the second keeps the top-left
    // quarter, and the third gives 30 - 3 by 20 - 2.
    struct Case {
        const char* crop;
        int width, height;
    } cases[] = {
        {R"("pixel_left": "0", "pixel_top": "0", "pixel_right": "30", "pixel_bottom": "20")", 30, 20},
        {R"("pixel_left": "0", "pixel_top": "0", "pixel_right": "15", "pixel_bottom": "10")", 15, 10},
        {R"("pixel_left": "3", "pixel_top": "2", "pixel_right": "30", "pixel_bottom": "20")", 27, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        // Each case gets its own folder and picture, because overwrite replaces the source that
        // the next case would otherwise start from.
        test::TempDir dir;
        const QString pic = write_bmp(dir, "a.bmp", test::photo_like(30, 20));
        // The case's four fields are spliced into a crop object that is switched on and set to
        // pixel mode.
        const QString settings = write_settings(
            dir, QByteArray(R"({"crop": {"enabled": true, "mode": "pixels", )") + c.crop + "}}");
        QString out, err;
        ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings,
                                   QStringLiteral("--save"), QStringLiteral("overwrite"), pic}, &out, &err),
                  0)
            << err.toStdString();
        // With overwrite the result is read back from the source path itself.
        const ImageResult r = load_registered(pic);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.bitmap.width(), c.width);
        EXPECT_EQ(r.bitmap.height(), c.height);
    }
}

TEST(EditCli, SavesIntoAFolderOrOverTheSource)
{
    test::TempDir dir;
    // A solid grey of 100 makes the negative 155 at every pixel, so any pixel can be checked.
    const Bitmap src = test::solid(20, 10, {100, 100, 100});
    const QString pic = write_bmp(dir, "a.bmp", src);
    const QString out_dir = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out_dir));
    const QString settings = write_settings(dir, R"({"colour": {"negative": true}})");
    // The save target is "dir:" followed by the folder; the output keeps the source's file name,
    // a.bmp.
    ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings,
                               QStringLiteral("--save"), QStringLiteral("dir:") + out_dir, pic}),
              0);
    const ImageResult in_dir = load_registered(QDir(out_dir).filePath(QStringLiteral("a.bmp")));
    ASSERT_TRUE(in_dir.ok());
    EXPECT_EQ(in_dir.bitmap.pixel(3, 3), (Rgb{155, 155, 155}));
    EXPECT_EQ(load_registered(pic).bitmap, src);  // the source stays

    // The source still holds the original grey, so overwriting it gives the negative of 100 again.
    ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings,
                               QStringLiteral("--save"), QStringLiteral("overwrite"), pic}),
              0);
    EXPECT_EQ(load_registered(pic).bitmap.pixel(3, 3), (Rgb{155, 155, 155}));
}

TEST(EditCli, AnimatedGifIsRenderedFrameByFrame)
{
    test::TempDir dir;
    GifWriter w;
    const Rgb colours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const Rgb c : colours)
        ASSERT_GE(add_gif_frame(w, test::solid(30, 20, c), 7), 0);
    QByteArray gif;
    ASSERT_TRUE(w.encode(gif));
    const QString path = dir.file(QStringLiteral("anim.gif"));
    test::write_all(path, gif);
    // Pixel crop columns 2 to 12 and rows 3 to 8 give frames 10 x 5, each in the negative of its
    // colour.
    const QString settings = write_settings(dir, R"({
        "colour": {"negative": true},
        "crop": {"enabled": true, "mode": "pixels", "pixel_left": "2", "pixel_top": "3",
                 "pixel_right": "12", "pixel_bottom": "8"}
    })");
    QString out, err;
    ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings, path}, &out, &err), 0)
        << err.toStdString();
    // Without a save option the animation is named like a still picture, with the .gif extension
    // kept.
    const QStringList written = files_in(dir.path()).filter(QRegularExpression(QStringLiteral("^anim\\.gif_\\d{14}\\.gif$")));
    ASSERT_EQ(written.size(), 1);
    const GifReadResult r = read_gif_animation(test::read_all(dir.file(written.first())));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.animation.frames.size(), 3u);
    // A loop count of 0 in a GIF means the animation repeats forever.
    EXPECT_EQ(r.animation.loop_count, std::optional<int>(0));
    for (int i = 0; i < 3; ++i) {
        const GifFrame& f = r.animation.frames[std::size_t(i)];
        EXPECT_EQ(f.width, 10);
        EXPECT_EQ(f.height, 5);
        EXPECT_EQ(f.control.delay, 7);
        EXPECT_FALSE(f.control.transparent);
        // Every frame is one solid colour, so the first pixel's palette entry stands for the whole
        // frame.
        const Rgb c = f.palette[f.pixels[0]];
        EXPECT_EQ(c, (Rgb{std::uint8_t(255 - colours[i].r), std::uint8_t(255 - colours[i].g),
                          std::uint8_t(255 - colours[i].b)}));
    }
}

// At least six .zeb frame files must lie in the program's folder, and a settings file naming
// "film-strip" must render with exit code 0.
TEST(EditCli, BundledFramesLieBesideTheProgram)
{
    const QString folder = QFileInfo(kCli).absolutePath();
    const QStringList frames = QDir(folder).entryList({QStringLiteral("*.zeb")}, QDir::Files);
    EXPECT_GE(frames.size(), 6) << folder.toStdString();

    test::TempDir dir;
    const QString pic = write_bmp(dir, "a.bmp", test::photo_like(64, 48));
    const QString settings = write_settings(dir, R"({"border": {"frame_on": true, "frame_name": "film-strip"}})");
    QString err;
    ASSERT_EQ(test::run(kCli, {QStringLiteral("edit"), QStringLiteral("--settings"), settings, pic}, nullptr, &err), 0)
        << err.toStdString();
}

}  // namespace
}  // namespace lumtrex
