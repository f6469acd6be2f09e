/*
 * Runs the built command-line program's resize subcommand on files made in a fresh temporary
 * folder, then checks the exit status, the files that appear and the pictures loaded back from
 * them. write_file and jpeg_file create the sources. resize puts the subcommand name in front of
 * the given arguments and returns the run's exit status, with standard output and error captured
 * only where pointers are passed. The cases cover the fit modes and the naming of the new file,
 * in-place overwriting, refused sizes and options, per-file failures inside a batch, and a new
 * name that would be too long.
 */
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "tests/imaging/effects/effects_test_util.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Path of the program under test, taken from the LUMTREX_CLI macro set at build time.
const QString kCli = QStringLiteral(LUMTREX_CLI);

// Uses EXPECT rather than ASSERT so the path is still returned when the write fails; the later
// load or exit-status checks then report the problem.
QString write_file(const test::TempDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.file(name);
    EXPECT_TRUE(test::write_all(path, bytes));
    return path;
}

QString jpeg_file(const test::TempDir& dir, const QString& name, int w, int h)
{
    QByteArray bytes;
    // Quality 90 on a photo-like picture, so the source is a real decodable JPEG of exactly w x h.
    EXPECT_TRUE(encode_jpeg(test::photo_like(w, h), 90, bytes));
    return write_file(dir, name, bytes);
}

int resize(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
{
    return test::run(kCli, QStringList{QStringLiteral("resize")} + args, out, err);
}

// The size each mode gives a 40 x 30 picture asked to become 20 x 20; the new
// file sits beside the source, which stays.
TEST(ResizeCli, FitModesAndNewFiles)
{
    // options go between "--size 20x20" and the source path; w and h are the size the new file
    // must load back at.
    struct Case {
        QStringList options;
        int w, h;
    } cases[] = {
        {{}, 20, 20},
        {{QStringLiteral("--keep-ratio"), QStringLiteral("resolution")}, 20, 15},
        // Area 400: widths 20..23 give 300..391 pixels, 24 x 18 the first >= 400.
        {{QStringLiteral("--keep-ratio"), QStringLiteral("area"), QStringLiteral("--filter"),
          QStringLiteral("smooth")},
         24, 18},
    };
    // Each case gets its own temporary folder, so the "photo.jpg_*" pattern sees only the file
    // this run made.
    for (const auto& c : cases) {
        test::TempDir dir;
        const QString src = jpeg_file(dir, QStringLiteral("photo.jpg"), 40, 30);
        const QByteArray before = test::read_all(src);
        QString out, err;
        ASSERT_EQ(resize(QStringList{QStringLiteral("--size"), QStringLiteral("20x20")} + c.options + QStringList{src},
                         &out, &err),
                  0)
            << err.toStdString();
        // Exactly one match shows that one new file was written beside the source and nothing
        // else.
        const QStringList made = QDir(dir.path()).entryList({QStringLiteral("photo.jpg_*")});
        ASSERT_EQ(made.size(), 1);
        // Source name, an underscore, fourteen digits, then ".jpg".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^photo\\.jpg_\\d{14}\\.jpg$")).match(made[0]).hasMatch())
            << made[0].toStdString();
        const ImageResult r = load_registered(dir.file(made[0]));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.bitmap.width(), c.w);
        EXPECT_EQ(r.bitmap.height(), c.h);
        // Comparing with the bytes read before the run shows the source stayed untouched.
        EXPECT_EQ(test::read_all(src), before);
    }
}

// Overwriting keeps the source's format and depth: an 8-bit BMP comes back as
// an 8-bit BMP of the new size, its colour kept.
TEST(ResizeCli, OverwriteKeepsFormatAndDepth)
{
    test::TempDir dir;
    // A 9 x 7 8-bit bitmap of one grey, so every pixel of any resized result must keep that grey.
    Bitmap grey = Bitmap::make(9, 7, PixelFormat::Bit8);
    grey.fill({90, 90, 90});
    QByteArray bytes;
    ASSERT_TRUE(encode_bmp(grey, bytes));
    const QString src = write_file(dir, QStringLiteral("g.bmp"), bytes);
    ASSERT_EQ(resize({QStringLiteral("--size"), QStringLiteral("30x4"), QStringLiteral("--filter"),
                      QStringLiteral("jagged"), QStringLiteral("--overwrite"), src}),
              0);
    // Only g.bmp is left: overwriting made no second file and left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("g.bmp")});
    const ImageResult r = load_registered(src);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.depth, PixelFormat::Bit8);
    EXPECT_EQ(r.bitmap.width(), 30);
    EXPECT_EQ(r.bitmap.height(), 4);
    // (29, 3) is the far corner of the 30 x 4 result, the pixel furthest from any source pixel
    // position.
    EXPECT_EQ(r.bitmap.pixel(29, 3), grey.pixel(0, 0));
}

// Refusals: a zero side stops the run before any file; files the resolution
// conversion does not list and unreadable ones fail one by one while the others
// (an animated GIF among them) are written.
TEST(ResizeCli, RefusalsAndFailures)
{
    test::TempDir dir;
    const QString good = jpeg_file(dir, QStringLiteral("a.jpg"), 16, 16);
    // Only the four opening bytes of a PNG signature, with no image after them.
    const QString png = write_file(dir, QStringLiteral("b.png"), QByteArray("\x89PNG", 4));
    const QString broken = write_file(dir, QStringLiteral("c.jpg"), QByteArray("not a jpeg"));
    GifWriter anim;
    // A negative return means the frame was not added; two frames make the source an animation.
    ASSERT_GE(add_gif_frame(anim, test::photo_like(8, 8), 10), 0);
    ASSERT_GE(add_gif_frame(anim, test::solid(8, 8, {1, 2, 3}), 10), 0);
    QByteArray gif;
    ASSERT_TRUE(anim.encode(gif));
    const QString animated = write_file(dir, QStringLiteral("d.gif"), gif);

    // Each size has a zero or empty side, and each must end with exit status 2 and the zero-side
    // message.
    for (const QString& size : {QStringLiteral("0x10"), QStringLiteral("10x"), QStringLiteral("x")}) {
        QString err;
        EXPECT_EQ(resize({QStringLiteral("--size"), size, good}, nullptr, &err), 2) << size.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("宽或高不能为零!"))) << err.toStdString();
    }
    // A malformed size and an unknown filter are also usage errors with status 2.
    EXPECT_EQ(resize({QStringLiteral("--size"), QStringLiteral("10by10"), good}), 2);
    EXPECT_EQ(resize({QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--filter"),
                      QStringLiteral("cubic"), good}),
              2);
    // Still the four sources: none of the refused runs wrote a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    QString out, err;
    // Status 1 marks per-file failures; the run goes on to the animated GIF and the good JPEG.
    EXPECT_EQ(resize({QStringLiteral("--size"), QStringLiteral("10x10"), png, broken, animated, good}, &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("文件打开出错！"))) << err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("a.jpg_*")}).size(), 1);
    const QStringList gifs = QDir(dir.path()).entryList({QStringLiteral("d.gif_*")});
    ASSERT_EQ(gifs.size(), 1);
    // The resized GIF keeps both frames, and its logical screen takes the new width of 10.
    const GifReadResult resized = read_gif_animation(test::read_all(dir.file(gifs.first())));
    ASSERT_TRUE(resized.ok());
    EXPECT_EQ(resized.animation.frames.size(), 2u);
    EXPECT_EQ(resized.animation.screen_width, 10);
    // Four sources plus the two new files from a.jpg and d.gif make six.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6) << "only the good files were written";
}

// A source whose new-file name would pass the 255-byte limit: resize and
// convert both say the new name is too long, naming the file, and write nothing.
TEST(ResizeCli, NewNameTooLongIsSaidSo)
{
    test::TempDir dir;
    // 237 + 4 = 241 bytes fits the limit, but the resize name adds "_", fourteen digits and
    // ".jpg": 241 + 1 + 14 + 4 = 260, over 255.
    const QString name = QString(237, QLatin1Char('n')) + QStringLiteral(".jpg");  // 241 bytes
    // A subfolder of its own, so the listing at the end sees only the source.
    const QString pics = dir.file(QStringLiteral("pics"));
    ASSERT_TRUE(QDir().mkpath(pics));
    const QString source = jpeg_file(dir, QStringLiteral("pics/") + name, 40, 30);
    const QByteArray before = test::read_all(source);
    const QList<QStringList> commands = {
        {QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("20x15"), source},
        {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("jpeg"), source},
    };
    for (const QStringList& command : commands) {
        QString out, err;
        // A too-long name is a per-file failure, status 1, not a usage error.
        EXPECT_EQ(test::run(kCli, command, &out, &err), 1) << command.first().toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("新文件名太长"))) << err.toStdString();
        EXPECT_TRUE(err.contains(name)) << err.toStdString();
        // The third text must be absent, so the failure is not reported as a different cause.
        EXPECT_FALSE(err.contains(QStringLiteral("只读"))) << err.toStdString();
    }
    // Hidden is included so a leftover hidden temporary file would also fail the check.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    EXPECT_EQ(test::read_all(source), before);
}

}  // namespace
}  // namespace lumtrex
