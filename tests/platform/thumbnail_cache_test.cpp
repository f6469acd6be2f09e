/*
 * Tests the thumbnail cache: where its folder lies, the file URI and MD5 entry name it uses for a
 * picture, the PNG text chunks that record the URI and the modification time, and when a look-up
 * accepts an entry. Entries are made either by the cache's own store or byte by byte with zlib.
 * The hand-made ones compare the cache's reader against libpng on unusual chunk layouts, filters
 * and damage. Look-ups are keyed by a FileStamp of modification time, size and change time, and
 * any mismatch gives a miss.
 */
#include "platform/thumbnail_cache.h"

#include "imaging/codecs/png_codec.h"
#include "imaging/files/native_path.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

namespace lumtrex {
namespace {

// Encodes an 8x6 test picture with the program's PNG encoder. A failure is recorded as a test
// failure, and the array is then returned empty.
QByteArray small_png()
{
    QByteArray png;
    EXPECT_TRUE(encode_png(test::photo_like(8, 6), png));
    return png;
}

// Gives a big-endian 32-bit value, the byte order PNG uses for lengths, sizes and CRCs. For
// example, 0x01020304 gives the bytes 01 02 03 04.
QByteArray be32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A PNG chunk is the length of the body alone, then the type and body, then the CRC-32 of type
// plus body.
QByteArray chunk(const char* type, const QByteArray& body)
{
    const QByteArray typed = QByteArray(type) + body;
    return be32(quint32(body.size())) + typed +
           be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// How an entry made by hand departs from a plain one.
enum class Twist { None, SplitData, TextBetweenData, Transparency, Palette, SixteenBits, BadFilter, CutShort, TooMuchData, WrongChecksum };

// An entry of w x h random pixels (colour type 2 or 6) whose rows carry the
// given filters in turn, compressed by zlib, with the cache's text for `uri`.
QByteArray entry_by_hand(int w, int h, int colour, const std::vector<int>& filters, Twist twist,
                         const QByteArray& uri, std::mt19937& random)
{
    // Sixteen-bit samples double the row size. A 64-pixel RGB row is 64*3*16/8 = 384 bytes, plus
    // the one filter byte per row added below.
    const int depth = twist == Twist::SixteenBits ? 16 : 8;
    const int row_bytes = w * (colour == 6 ? 4 : 3) * depth / 8;
    QByteArray rows;
    // TooMuchData adds one extra filtered row past the declared height. The table below expects
    // libpng still to read such a file.
    const int row_count = twist == Twist::TooMuchData ? h + 1 : h;
    for (int y = 0; y < row_count; ++y) {
        // Filters cycle through the list row by row. BadFilter puts 5 on the middle row, a filter
        // type the PNG standard does not define (0 to 4).
        rows += char(twist == Twist::BadFilter && y == h / 2 ? 5 : filters[std::size_t(y) % filters.size()]);
        for (int i = 0; i < row_bytes; ++i)
            rows += char(random());
    }
    // The buffer starts at zlib's worst-case bound and is then truncated to the size compress2
    // reports.
    QByteArray data(int(compressBound(uLong(rows.size()))), '\0');
    uLongf size = uLongf(data.size());
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
                        uLong(rows.size()), 6),
              Z_OK);
    data.truncate(qsizetype(size));
    // Chopping nine bytes removes the four-byte Adler-32 trailer and part of the deflate data, so
    // the stream ends early.
    if (twist == Twist::CutShort)
        data.chop(9);
    // Flipping the lowest bit of the last byte spoils only the Adler-32 checksum.
    if (twist == Twist::WrongChecksum)
        data[data.size() - 1] = char(data.at(data.size() - 1) ^ 1);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // IHDR holds the width, the height, the bit depth and the colour type, then zero for the
    // compression, filter and interlace methods.
    png += chunk("IHDR", be32(quint32(w)) + be32(quint32(h)) + char(depth) + char(colour) + QByteArray(3, '\0'));
    // The URI and MTime text chunks tie the entry to its file. MTime 12 matches the stamp used by
    // the reading test.
    png += chunk("tEXt", "Thumb::URI" + QByteArray(1, '\0') + uri);
    png += chunk("tEXt", "Thumb::MTime" + QByteArray(1, '\0') + "12");
    // A tRNS chunk for RGB holds three 16-bit samples, six bytes.
    if (twist == Twist::Transparency)
        png += chunk("tRNS", QByteArray(colour == 6 ? 0 : 6, '\0'));
    if (twist == Twist::Palette)
        png += chunk("PLTE", QByteArray(6, '\x40'));
    // The compressed stream is split into three IDAT chunks, and the last takes any remainder, so
    // 100 bytes split as 33, 33 and 34. A text chunk between them breaks the run of consecutive
    // IDATs, which libpng refuses.
    if (twist == Twist::SplitData || twist == Twist::TextBetweenData) {
        const qsizetype third = data.size() / 3;
        png += chunk("IDAT", data.left(third));
        if (twist == Twist::TextBetweenData)
            png += chunk("tEXt", "Comment" + QByteArray(1, '\0') + "x");
        png += chunk("IDAT", data.mid(third, third));
        png += chunk("IDAT", data.mid(2 * third));
    } else {
        png += chunk("IDAT", data);
    }
    return png + chunk("IEND", {});
}

TEST(ThumbnailCache, FolderFollowsXdgCacheHome)
{
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    // Only an absolute XDG_CACHE_HOME is used. The relative value below falls back to .cache under
    // the home folder.
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(ThumbnailCache::default_folder(), QStringLiteral("/somewhere/cache/thumbnails/normal"));
    qputenv("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
    EXPECT_EQ(ThumbnailCache::default_folder(), QDir::homePath() + QStringLiteral("/.cache/thumbnails/normal"));
    qputenv("XDG_CACHE_HOME", old);
}

TEST(ThumbnailCache, UrisAndEntryNamesAreThoseOfTheDesktop)
{
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/home/me/photo.jpg", "file:///home/me/photo.jpg"},
        {"/home/me/my photo.jpg", "file:///home/me/my%20photo.jpg"},
        {"/p/a;b#c?d%e[f]\"g", "file:///p/a%3Bb%23c%3Fd%25e%5Bf%5D%22g"},
        {"/p/keep-_.!~*'()@&=+$,:x", "file:///p/keep-_.!~*'()@&=+$,:x"},
        {"/p/\xe7\x85\xa7\xe7\x89\x87.jpg", "file:///p/%E7%85%A7%E7%89%87.jpg"},
        {"/p/../q/./x.jpg", "file:///q/x.jpg"},
        // A name that is no valid UTF-8: its own bytes are escaped.
        {"/p/caf\xe9.jpg", "file:///p/caf%E9.jpg"},
        {"/p/./\xff\xfe/../x\xe6\x97.jpg", "file:///p/x%E6%97.jpg"},
    };
    // . and .. parts are resolved first. Then a fixed set of characters is kept and every other
    // byte is percent-encoded in upper-case hex, including bytes that are not valid UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailCache::file_uri(path_from_native(c.path)), QByteArray(c.uri)) << c.path;
    const ThumbnailCache cache(QStringLiteral("/c/thumbnails/normal"));
    // The entry name is the hex MD5 of the file URI with .png added, placed inside the cache
    // folder.
    EXPECT_EQ(cache.entry_path(QStringLiteral("/home/me/photo.jpg")),
              QStringLiteral("/c/thumbnails/normal/") +
                  QString::fromLatin1(QCryptographicHash::hash("file:///home/me/photo.jpg", QCryptographicHash::Md5).toHex()) +
                  QStringLiteral(".png"));
    // Files inside the thumbnail folders are not themselves cached, while other pictures may be.
    EXPECT_FALSE(cache.may_cache(QStringLiteral("/c/thumbnails/large/x.png")));
    EXPECT_TRUE(cache.may_cache(QStringLiteral("/c/photo.png")));
}

TEST(ThumbnailCache, TextChunksRoundTripAndDamageIsSeen)
{
    // png_with_text adds text chunks to an existing PNG, and png_text reads them back as a
    // key-to-value map, or gives nothing for a damaged file.
    const QByteArray png = png_with_text(small_png(), {{"Thumb::URI", "file:///a.jpg"}, {"Thumb::MTime", "12"}});
    ASSERT_FALSE(png.isEmpty());
    const auto text = png_text(png);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->value("Thumb::URI"), QByteArray("file:///a.jpg"));
    EXPECT_EQ(text->value("Thumb::MTime"), QByteArray("12"));
    EXPECT_TRUE(decode_png(png).ok());

    QByteArray flipped = png;
    flipped[flipped.indexOf("file:///") + 8] = 'b';  // CRC no longer matches
    EXPECT_FALSE(png_text(flipped));
    // A file cut short, or bytes that are no PNG, give no text. Adding text to bytes that are no
    // PNG gives an empty result.
    EXPECT_FALSE(png_text(png.left(png.size() - 5)));
    EXPECT_FALSE(png_text("not a png"));
    EXPECT_TRUE(png_with_text("not a png", {}).isEmpty());
}

TEST(ThumbnailCache, EntriesReadAsLibpngReadsThem)
{
    // Entries of every filter, in runs and mixed, of odd sizes and with what
    // changes their decoding or breaks them: the picture a look-up gives is
    // exactly what libpng makes of the same file (24 or 32 bits), and an
    // entry libpng refuses is refused.
    test::TempDir tmp;
    const ThumbnailCache cache(tmp.file(QStringLiteral("cache/thumbnails/normal")));
    const QString file = tmp.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::write_all(file, "any bytes"));
    // Mtime 12 matches the Thumb::MTime written into each hand-made entry, and size 9 is the
    // length of "any bytes".
    const FileStamp stamp{12, 9, 0};
    // The filter lists are Paeth alone, all five types in turn, and an irregular mix.
    const std::vector<int> paeth{4}, each{0, 1, 2, 3, 4}, mixed{4, 4, 4, 1, 4, 2, 4, 3, 0, 4, 4};
    const struct {
        int w, h, colour;
        const std::vector<int>& filters;
        Twist twist;
        bool readable;
    } cases[] = {
        {128, 96, 2, paeth, Twist::None, true},
        {128, 97, 2, mixed, Twist::None, true},
        {127, 128, 6, mixed, Twist::None, true},
        {5, 3, 2, each, Twist::None, true},
        {1, 1, 2, paeth, Twist::None, true},
        {1, 4, 6, paeth, Twist::None, true},
        {2, 7, 2, each, Twist::None, true},
        {64, 48, 2, mixed, Twist::SplitData, true},
        {64, 48, 6, mixed, Twist::SplitData, true},
        {64, 48, 2, mixed, Twist::Transparency, true},
        {64, 48, 2, mixed, Twist::Palette, true},
        {64, 48, 2, mixed, Twist::SixteenBits, true},
        {64, 48, 6, mixed, Twist::SixteenBits, true},
        {64, 48, 2, mixed, Twist::TextBetweenData, false},
        {64, 48, 2, mixed, Twist::BadFilter, false},
        {64, 48, 2, mixed, Twist::CutShort, false},
        {64, 48, 6, mixed, Twist::TooMuchData, true},
        {64, 48, 2, mixed, Twist::WrongChecksum, false},
    };
    // A fixed seed gives the same random pixel bytes on every run.
    std::mt19937 random(11);
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        const QByteArray entry =
            entry_by_hand(c.w, c.h, c.colour, c.filters, c.twist, ThumbnailCache::file_uri(file), random);
        // Every case describes the same picture file, so each one overwrites the same entry path.
        ASSERT_TRUE(make_folders(cache.folder()));
        QFile out(cache.entry_path(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(entry), entry.size());
        out.close();

        // libpng's decode of the same bytes is the reference. The cache must accept exactly the
        // entries libpng accepts and must give the same pixels.
        const ImageResult libpng = decode_png(entry);
        const auto hit = cache.lookup(file, stamp);
        ASSERT_EQ(libpng.ok(), c.readable) << libpng.error.toStdString();
        ASSERT_EQ(bool(hit), c.readable);
        if (!hit)
            continue;
        // Results that are not 32-bit are compared after conversion to 24 bits, the format the
        // look-up is expected to give for them.
        const Bitmap want = libpng.bitmap.format() == PixelFormat::Bit32 ? libpng.bitmap : to_24(libpng.bitmap);
        EXPECT_EQ(hit->picture, want);
        EXPECT_EQ(hit->full_size, QSize(c.w, c.h));
    }
}

TEST(ThumbnailCache, EntriesCountOnlyForTheSameVersionOfTheFile)
{
    test::TempDir tmp;
    const ThumbnailCache cache(tmp.file(QStringLiteral("cache/thumbnails/normal")));
    const QString file = tmp.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::write_all(file, "any bytes"));
    // stamp_of reads the real times and size of the file, which holds the nine bytes of "any
    // bytes".
    const FileStamp stamp = *ThumbnailCache::stamp_of(file);
    EXPECT_EQ(stamp.size, 9);
    EXPECT_FALSE(cache.lookup(file, stamp));  // nothing stored yet

    const Bitmap thumb = test::photo_like(128, 96);
    // store records the full picture size beside the thumbnail, and lookup gives both back.
    ASSERT_TRUE(cache.store(file, stamp, thumb, QSize(4000, 3000)));
    const auto hit = cache.lookup(file, stamp);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->picture, thumb);
    EXPECT_EQ(hit->full_size, QSize(4000, 3000));

    EXPECT_FALSE(cache.lookup(file, {stamp.mtime + 1, stamp.size, stamp.ctime}));  // modified since
    EXPECT_FALSE(cache.lookup(file, {stamp.mtime, stamp.size + 1, stamp.ctime}));  // another size
    EXPECT_FALSE(cache.lookup(file, {stamp.mtime, stamp.size, stamp.ctime + 1}));  // rewritten, same time and size
    const QString moved = tmp.file(QStringLiteral("moved.jpg"));
    ASSERT_TRUE(QFile::copy(cache.entry_path(file), cache.entry_path(moved)));
    EXPECT_FALSE(cache.lookup(moved, stamp));  // an entry under another file's name

    // Larger than a normal thumbnail: refused, the old entry stays.
    EXPECT_FALSE(cache.store(file, stamp, test::photo_like(129, 96), QSize(4000, 3000)));
    // The refused store left the previous entry in place.
    EXPECT_TRUE(cache.lookup(file, stamp));

    // Entries must be readable by their owner only, and both thumbnail folders private to the
    // owner.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cache.entry_path(file)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* dir : {"cache/thumbnails", "cache/thumbnails/normal"}) {
        ASSERT_EQ(::stat(QFile::encodeName(tmp.file(QString::fromLatin1(dir))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    // No temporary file is left beside the entries.
    EXPECT_EQ(QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace lumtrex
