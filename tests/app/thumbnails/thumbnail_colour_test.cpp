// Thumbnails of pictures with a colour profile: the tile and the shared cache's
// entry are sRGB, the colours the file managers sharing the cache show.
#include "app/thumbnails/thumb_source.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "platform/thumbnail_cache.h"
#include "tests/support/icc_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumtrex {
namespace {

int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
Rgb centre(const Bitmap& b) { return b.pixel(b.width() / 2, b.height() / 2); }

TEST(ThumbnailColour, TileAndCacheEntryAreSrgb)
{
    test::TempDir tmp;
    const QByteArray p3 = test::profile_of(test::Space::DisplayP3);
    const Rgb colour{220, 60, 40};
    const struct {
        const char* name;
        QSize size;
        bool jpeg;
    } cases[] = {
        {"phone.jpg", {2000, 1500}, true},  // decoded at an eighth
        {"phone.png", {300, 200}, false},   // decoded whole
    };
    // The cache's folder as on the desktop: the files beside thumbnails/ are no thumbnails.
    const ThumbnailCache cache(tmp.file(QStringLiteral("cache/thumbnails/normal")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap pic = Bitmap::make(c.size.width(), c.size.height(), PixelFormat::Bit24);
        pic.fill(colour);
        QByteArray bytes;
        ASSERT_TRUE(c.jpeg ? encode_jpeg(pic, 95, bytes, p3) : encode_png_with_profile(pic, bytes, p3));
        const QString path = tmp.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(test::write_all(path, bytes));
        const ImageResult stored = load_any(path);
        ASSERT_TRUE(stored.ok());
        const Rgb want = test::srgb_of(test::Space::DisplayP3, centre(stored.bitmap));
        ASSERT_GT(distance(want, centre(stored.bitmap)), 20);

        const Thumbnail t = make_thumbnail(path, &cache);
        ASSERT_FALSE(t.tile.empty());
        EXPECT_LE(distance(centre(t.tile), want), 1);
        const auto entry = cache.lookup(path, *ThumbnailCache::stamp_of(path));
        ASSERT_TRUE(entry);
        EXPECT_LE(distance(centre(entry->picture), want), 1);
        // Made again from the entry, the tile is the same.
        const Thumbnail again = make_thumbnail(path, &cache);
        EXPECT_TRUE(again.from_cache);
        EXPECT_TRUE(again.tile == t.tile);
    }
}

}  // namespace
}  // namespace lumtrex
