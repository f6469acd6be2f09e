#include "platform/thumbnail_cache.h"

#include "imaging/codecs/png_codec.h"
#include "imaging/files/native_path.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lumtrex {
namespace {

QByteArray small_png()
{
    QByteArray png;
    EXPECT_TRUE(encode_png(test::photo_like(8, 6), png));
    return png;
}

TEST(ThumbnailCache, FolderFollowsXdgCacheHome)
{
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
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
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailCache::file_uri(path_from_native(c.path)), QByteArray(c.uri)) << c.path;
    const ThumbnailCache cache(QStringLiteral("/c/thumbnails/normal"));
    EXPECT_EQ(cache.entry_path(QStringLiteral("/home/me/photo.jpg")),
              QStringLiteral("/c/thumbnails/normal/") +
                  QString::fromLatin1(QCryptographicHash::hash("file:///home/me/photo.jpg", QCryptographicHash::Md5).toHex()) +
                  QStringLiteral(".png"));
    EXPECT_FALSE(cache.may_cache(QStringLiteral("/c/thumbnails/large/x.png")));
    EXPECT_TRUE(cache.may_cache(QStringLiteral("/c/photo.png")));
}

TEST(ThumbnailCache, TextChunksRoundTripAndDamageIsSeen)
{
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
    EXPECT_FALSE(png_text(png.left(png.size() - 5)));
    EXPECT_FALSE(png_text("not a png"));
    EXPECT_TRUE(png_with_text("not a png", {}).isEmpty());
}

TEST(ThumbnailCache, EntriesCountOnlyForTheSameVersionOfTheFile)
{
    test::TempDir tmp;
    const ThumbnailCache cache(tmp.file(QStringLiteral("cache/thumbnails/normal")));
    const QString file = tmp.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::write_all(file, "any bytes"));
    const FileStamp stamp = *ThumbnailCache::stamp_of(file);
    EXPECT_EQ(stamp.size, 9);
    EXPECT_FALSE(cache.lookup(file, stamp));  // nothing stored yet

    const Bitmap thumb = test::photo_like(128, 96);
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
    EXPECT_TRUE(cache.lookup(file, stamp));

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
