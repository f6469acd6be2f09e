#include "app/thumbnails/thumb_source.h"

#include "app/thumbnails/thumb_tile.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/to_srgb.h"
#include "imaging/pixels/exts.h"
#include "platform/thumbnail_cache.h"

#include <algorithm>

namespace lumtrex {

ThumbPicture decode_for_thumbnail(const QString& path)
{
    ThumbPicture out;
    const QString ext = file_ext(path);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
        QByteArray bytes;
        if (!read_file_bytes(path, bytes))
            return out;
        QSize full;
        ImageResult r = decode_jpeg(bytes, JpegScale::EighthFast, &full);
        // The eighth of a picture under 1,024 pixels is smaller than the shared
        // cache's entry, which would then never be written and the file decoded
        // again on every visit. Such a file is small: it is decoded again at the
        // smallest scale that covers the entry (whole when none below does).
        if (r.ok() && std::max(r.bitmap.width(), r.bitmap.height()) < ThumbnailCache::kSize &&
            QSize(r.bitmap.width(), r.bitmap.height()) != full) {
            const bool wide = full.width() >= full.height();
            const int eighths = jpeg_eighths_covering(full.width(), full.height(), wide ? ThumbnailCache::kSize : 1,
                                                      wide ? 1 : ThumbnailCache::kSize);
            r = eighths >= 8 ? decode_jpeg(bytes, JpegScale::Full, &full) : decode_jpeg_scaled(bytes, eighths, &full);
        }
        if (!r.ok())
            return out;
        out.picture = std::move(r.bitmap);
        out.full_size = full;
        out.icc = icc_profile_of(bytes);
        return out;
    }
    ImageResult r = load_any(path);
    if (!r.ok())
        return out;
    out.full_size = QSize(r.bitmap.width(), r.bitmap.height());
    out.picture = std::move(r.bitmap);
    out.icc = std::move(r.icc);
    return out;
}

Thumbnail make_thumbnail(const QString& path, const ThumbnailCache* cache)
{
    Thumbnail out;
    const auto stamp = cache ? ThumbnailCache::stamp_of(path) : std::nullopt;
    if (stamp) {
        if (auto hit = cache->lookup(path, *stamp)) {
            out.tile = thumbnail_tile(hit->picture, hit->full_size, no_image());
            out.from_cache = !out.tile.empty();
            if (out.from_cache)
                return out;
        }
    }
    ThumbPicture pic = decode_for_thumbnail(path);
    if (!pic.ok())
        return out;
    const bool whole = QSize(pic.picture.width(), pic.picture.height()) == pic.full_size;
    Bitmap flat = pic.picture.format() == PixelFormat::Bit24 ? std::move(pic.picture) : over_white(pic.picture);
    const QSize box = fit_in_box(flat.width(), flat.height(), ThumbnailCache::kSize);
    Bitmap small = box == QSize(flat.width(), flat.height())
                       ? std::move(flat)
                       : reduce_to(flat, box.width(), box.height());
    // Converted once reduced: the same colours at a fraction of the work.
    to_srgb(small, pic.icc);
    if (stamp && !small.empty() && (whole || std::max(small.width(), small.height()) >= ThumbnailCache::kSize))
        cache->store(path, *stamp, small, pic.full_size);
    out.tile = thumbnail_tile(small, pic.full_size, no_image());
    return out;
}

}  // namespace lumtrex
