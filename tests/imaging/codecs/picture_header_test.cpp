/*
 * Checks that the width, height and depth given by the header reader for JPEG, PNG and GIF match
 * what load_any decodes, and that cut, mislabelled, empty, missing or garbage files give no header
 * at all. Test files come from the project's own encoders and are written into a temporary
 * directory; PNG variants are made by splicing an extra chunk in after IHDR. may_hold_exif is
 * checked to answer yes only for bytes that can carry EXIF, judged by content rather than by name,
 * and read_photo_time is checked to still return an EXIF date.
 */
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/metadata_module.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/bmp_codec.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::TempDir;

QByteArray encoded(const QByteArray& kind, const Bitmap& b)
{
    QByteArray out;
    bool ok = false;
    // An unknown kind leaves ok false, which fails the test and returns an empty array.
    if (kind == "jpg")
        ok = encode_jpeg(b, 90, out);
    else if (kind == "png")
        ok = encode_png(b, out);
    else if (kind == "gif")
        ok = encode_gif_still(b, GifPalette::Adaptive, out);
    else if (kind == "bmp")
        ok = encode_bmp(b, out);
    EXPECT_TRUE(ok) << kind.constData();
    return out;
}

// A PNG chunk with its CRC.
QByteArray png_chunk(const char* type, const QByteArray& data)
{
    QByteArray c;
    const quint32 n = quint32(data.size());
    c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    c.append(type, 4).append(data);
    // This is CRC-32 as PNG defines it, taken over the type and data: reflected polynomial
    // 0xedb88320, with the start and final values all ones; 0u - (crc & 1u) is all ones only when
    // the low bit is set, so the polynomial is applied just in that case.
    quint32 crc = 0xffffffffu;
    for (char ch : c.mid(4)) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return c;
}

// The chunk goes right after IHDR (8 + 25 bytes).
QByteArray with_chunk(const QByteArray& png, const QByteArray& chunk) { return png.left(33) + chunk + png.mid(33); }

TEST(PictureHeader, GivesWhatDecodingGives)
{
    TempDir dir;
    struct Case {
        const char* file;
        PixelFormat stored;
    } cases[] = {
        {"a.jpg", PixelFormat::Bit24},  {"b.png", PixelFormat::Bit24}, {"c.png", PixelFormat::Bit32},
        {"d.png", PixelFormat::Bit8},   {"e.png", PixelFormat::Bit4},  {"f.png", PixelFormat::Bit1},
        {"g.gif", PixelFormat::Bit24},  {"h.gif", PixelFormat::Bit8},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        // The kind is the part of the name after the first two characters, e.g. "a.jpg" gives
        // "jpg", which works because every name here is one letter and a dot.
        const QByteArray kind = QByteArray(c.file).mid(2);
        ASSERT_TRUE(test::write_all(path, encoded(kind, test::pattern(37, 21, c.stored))));
        const ImageResult decoded = load_any(path);
        ASSERT_TRUE(decoded.ok()) << c.file;
        const auto h = read_picture_header(path);
        ASSERT_TRUE(h.has_value()) << c.file;
        EXPECT_EQ(h->width, decoded.bitmap.width()) << c.file;
        EXPECT_EQ(h->height, decoded.bitmap.height()) << c.file;
        EXPECT_EQ(h->depth, decoded.depth) << c.file;
    }
}

TEST(PictureHeader, LeavesCutAndOtherFilesToTheDecoder)
{
    TempDir dir;
    const Bitmap pic = test::photo_like(64, 48);
    const QByteArray jpg = encoded("jpg", pic), png = encoded("png", pic), gif = encoded("gif", pic);
    struct Case {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"cut.jpg", jpg.left(jpg.size() - 40)},
        {"cut.png", png.left(png.size() - 20)},
        {"cut.gif", gif.left(gif.size() - 10)},
        {"garbage.jpg", QByteArray("not a picture at all, but ends like one \xff\xd9")},
        {"png-named.jpg", png},
        {"empty.png", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        ASSERT_TRUE(test::write_all(path, c.bytes));
        EXPECT_FALSE(read_picture_header(path).has_value()) << c.file;
    }
    // Covers a path with no file behind it and a name that is nothing but an extension.
    EXPECT_FALSE(read_picture_header(dir.file(QStringLiteral("missing.jpg"))).has_value());
    EXPECT_FALSE(read_picture_header(dir.path() + QStringLiteral("/.jpg")).has_value());
}

TEST(PhotoTime, ExivIsAskedOnlyWhereExifCanBe)
{
    TempDir dir;
    const Bitmap pic = test::photo_like(16, 16);
    const QByteArray png = encoded("png", pic);
    struct Case {
        const char* file;
        QByteArray bytes;
        bool may;
    } cases[] = {
        {"plain.png", png, false},
        {"comment.png", with_chunk(png, png_chunk("tEXt", QByteArray("Comment\0hello", 13))), false},
        {"raw.png", with_chunk(png, png_chunk("zTXt", QByteArray("Raw profile type exif\0\0x", 24))), true},
        {"exif.png", with_chunk(png, png_chunk("eXIf", QByteArray("MM\0*", 4))), true},
        {"cut.png", png.left(png.size() - 20), true},
        {"a.bmp", encoded("bmp", pic), false},
        {"a.gif", encoded("gif", pic), false},
        {"a.jpg", encoded("jpg", pic), true},
        {"bmp-named.png", encoded("bmp", pic), false},
    };
    // A tEXt comment cannot hold EXIF, while a zTXt chunk keyed "Raw profile type exif" or an eXIf
    // chunk can; a cut PNG still counts as possible, and the BMP named .png shows that the content
    // decides, not the name.
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        ASSERT_TRUE(test::write_all(path, c.bytes));
        EXPECT_EQ(may_hold_exif(path), c.may) << c.file;
    }
    // EXIF is still read through the metadata module where it can be.
    const QByteArray exif_jpeg = test::with_exif_datetime(encoded("jpg", pic), "2006:05:13 10:20:30");
    const QString jpeg_path = dir.file(QStringLiteral("dated.jpg"));
    ASSERT_TRUE(test::write_all(jpeg_path, exif_jpeg));
    // EXIF writes the date with colons, and read_photo_time returns it with dashes in the date
    // part.
    EXPECT_EQ(read_photo_time(jpeg_path), QStringLiteral("2006-05-13 10:20:30"));
}

}  // namespace
}  // namespace lumtrex
