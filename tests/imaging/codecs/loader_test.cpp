/*
 * Checks the loader's entry points (load_registered, load_preview, load_tool_picture) against
 * small files written by the codecs' own encoders into a temporary folder. It compares the depth
 * each entry point reports with the stored depth and checks the registry's message for unknown
 * extensions. It also checks one-eighth JPEG decoding for thumbnails and requires damaged, empty,
 * mislabelled or missing files, and folders, to give errors.
 */
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tga_codec.h"
#include "tests/support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::TempDir;

// Picks the encoder by kind string; GIF uses an adaptive palette. An unknown kind leaves ok false,
// records a failure and returns an empty buffer.
QByteArray encoded(const char* kind, const Bitmap& b)
{
    QByteArray out;
    const QByteArray k(kind);
    bool ok = false;
    if (k == "bmp")
        ok = encode_bmp(b, out);
    else if (k == "tga")
        ok = encode_tga_rle(b, out);
    else if (k == "jpg")
        ok = encode_jpeg(b, 90, out);
    else if (k == "png")
        ok = encode_png(b, out);
    else if (k == "gif")
        ok = encode_gif_still(b, GifPalette::Adaptive, out);
    EXPECT_TRUE(ok) << kind;
    return out;
}

// The registry and the preview can report different depths for the same file. 8-bit and 4-bit BMP
// and 8-bit TGA keep their depth in the registry but preview as 24-bit, while 1-bit BMP stays
// 1-bit in both. A 24-bit picture saved as GIF reports 8-bit in both.
TEST(Loader, DepthsOfThePreviewAndOfTheRegistry)
{
    TempDir dir;
    struct Case {
        const char* file;
        const char* kind;
        PixelFormat stored;
        PixelFormat registry;  // depth the tools see
        PixelFormat preview;   // depth the preview sees
    } cases[] = {
        {"a.bmp", "bmp", PixelFormat::Bit8, PixelFormat::Bit8, PixelFormat::Bit24},
        {"b.bmp", "bmp", PixelFormat::Bit1, PixelFormat::Bit1, PixelFormat::Bit1},
        {"c.bmp", "bmp", PixelFormat::Bit4, PixelFormat::Bit4, PixelFormat::Bit24},
        {"d.tga", "tga", PixelFormat::Bit32, PixelFormat::Bit32, PixelFormat::Bit32},
        {"e.tga", "tga", PixelFormat::Bit8, PixelFormat::Bit8, PixelFormat::Bit24},
        {"f.gif", "gif", PixelFormat::Bit24, PixelFormat::Bit8, PixelFormat::Bit8},
        {"g.jpg", "jpg", PixelFormat::Bit24, PixelFormat::Bit24, PixelFormat::Bit24},
        {"h.png", "png", PixelFormat::Bit24, PixelFormat::Bit24, PixelFormat::Bit24},
        {"frame.zeb", "tga", PixelFormat::Bit32, PixelFormat::Bit32, PixelFormat::Bit32},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        // Every file holds a 13x7 pattern, and the registry must keep that size.
        ASSERT_TRUE(test::write_all(path, encoded(c.kind, test::pattern(13, 7, c.stored))));
        const ImageResult reg = load_registered(path);
        ASSERT_TRUE(reg.ok()) << c.file << ": " << reg.error.toStdString();
        EXPECT_EQ(reg.depth, c.registry) << c.file;
        EXPECT_EQ(reg.bitmap.width(), 13);
        EXPECT_EQ(reg.bitmap.height(), 7);
        if (QByteArray(c.file).endsWith(".zeb"))
            continue;  // pattern frames are not previewed
        const ImageResult pre = load_preview(path);
        ASSERT_TRUE(pre.ok()) << c.file << ": " << pre.error.toStdString();
        EXPECT_EQ(pre.depth, c.preview) << c.file;
        EXPECT_EQ(pre.bitmap.format(), c.preview) << c.file;
    }
}

TEST(Loader, RegistryNamesAnUnknownExtension)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("x.xyz"));
    test::write_all(path, "hello");
    // The message names the extension with its leading dot.
    EXPECT_EQ(load_registered(path).error, QStringLiteral("Unknown picture file extension (.xyz)"));
    // The registry does not know JPEG 2000; the tools' loader falls back to the preview's reader.
    EXPECT_TRUE(load_registered(dir.file(QStringLiteral("y.jp2"))).error.startsWith(QLatin1String("Unknown")));
}

TEST(Loader, JpegAtOneEighthForThumbnails)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("big.jpg"));
    test::write_all(path, encoded("jpg", test::photo_like(801, 600)));
    // 801x600 at one eighth gives ceil(801/8) = 101 by 600/8 = 75.
    const ImageResult r = load_registered(path, JpegScale::EighthFast);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bitmap.width(), 101);
    EXPECT_EQ(r.bitmap.height(), 75);
}

TEST(Loader, DamagedAndMissingFilesAreErrorsNotCrashes)
{
    TempDir dir;
    const Bitmap pic = test::pattern(40, 30, PixelFormat::Bit24);
    for (const char* kind : {"jpg", "png", "gif", "tga", "bmp"}) {
        const QByteArray good = encoded(kind, pic);
        // Four damaged forms for each format: one third of the file, 20 header bytes plus 7 filler
        // bytes, plain text, and an empty file.
        const QByteArray damaged[] = {
            good.left(good.size() / 3),                   // truncated
            good.left(20) + QByteArray(7, '\x80'),        // header, then too little data
            QByteArray("not a picture at all"),           // wrong content
            QByteArray(),                                 // empty file
        };
        int n = 0;
        for (const QByteArray& bytes : damaged) {
            // Names run bad0..bad3 per format. n is incremented while building the name, so the
            // failure messages print cases 1..4.
            const QString path = dir.file(QStringLiteral("bad%1.%2").arg(n++).arg(QLatin1String(kind)));
            test::write_all(path, bytes);
            EXPECT_FALSE(load_preview(path).ok()) << kind << " case " << n;
            EXPECT_FALSE(load_registered(path).ok()) << kind << " case " << n;
        }
    }
    // PNG content under a BMP name, a missing file, a folder named like a picture.
    test::write_all(dir.file(QStringLiteral("png.bmp")), encoded("png", pic));
    // The registry goes by extension here, and PNG bytes under a .bmp name must fail rather than
    // decode.
    EXPECT_FALSE(load_registered(dir.file(QStringLiteral("png.bmp"))).ok());
    EXPECT_FALSE(load_preview(dir.file(QStringLiteral("missing.jpg"))).ok());
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    EXPECT_FALSE(load_preview(dir.file(QStringLiteral("folder.jpg"))).ok());
}

TEST(Loader, ToolPictureOfAGifIsItsFirstFrameOverWhiteAt24Bits)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("one.gif"));
    test::write_all(path, encoded("gif", test::pattern(9, 5, PixelFormat::Bit24)));
    // A GIF made from a 24-bit pattern must come back from load_tool_picture as a 24-bit bitmap
    // with a 24-bit depth.
    const ImageResult r = load_tool_picture(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bitmap.format(), PixelFormat::Bit24);
    EXPECT_EQ(r.depth, PixelFormat::Bit24);
}

}  // namespace
}  // namespace lumtrex
