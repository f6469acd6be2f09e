#include "app/thumbnails/thumb_tile.h"

#include "imaging/effects/resample.h"
#include "imaging/pixels/depth.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumtrex {

namespace {

// Round to nearest, halves to even (the default rounding mode), at least 1.
int round_side(double v) { return std::max(1, int(std::nearbyint(v))); }

void put_pixel(Bitmap& b, int x, int y, Rgb c)
{
    std::uint8_t* p = b.row(y) + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// Copies a 24-bit picture onto a 24-bit tile at (x, y), clipped to the tile.
void draw_at(Bitmap& tile, const Bitmap& picture, int x, int y)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(tile.width(), x + picture.width());
    const int y1 = std::min(tile.height(), y + picture.height());
    if (x1 <= x0)
        return;
    for (int ty = y0; ty < y1; ++ty)
        std::memcpy(tile.row(ty) + 3 * x0, picture.row(ty - y) + 3 * (x0 - x), std::size_t(3 * (x1 - x0)));
}

// White inside a one-pixel pink frame.
Bitmap framed_tile()
{
    Bitmap tile = Bitmap::make_for_overwrite(kTileSize, kTileSize, PixelFormat::Bit24);
    tile.fill({255, 255, 255});
    for (int i = 0; i < kTileSize; ++i) {
        put_pixel(tile, i, 0, kTileBorder);
        put_pixel(tile, i, kTileSize - 1, kTileBorder);
        put_pixel(tile, 0, i, kTileBorder);
        put_pixel(tile, kTileSize - 1, i, kTileBorder);
    }
    return tile;
}

Bitmap draw_no_image()
{
    QImage img(128, 128, QImage::Format_RGB888);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A grey picture frame with hills and a sun: "a picture still to come".
    p.setPen(QPen(QColor(170, 170, 170), 4));
    p.setBrush(QColor(242, 242, 242));
    p.drawRoundedRect(QRectF(14, 22, 100, 84), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(84, 48), 10, 10);
    QPainterPath hills;
    hills.moveTo(18, 102);
    hills.lineTo(50, 58);
    hills.lineTo(72, 86);
    hills.lineTo(86, 72);
    hills.lineTo(110, 102);
    hills.closeSubpath();
    p.setBrush(QColor(185, 185, 185));
    p.drawPath(hills);
    p.end();
    return from_qimage(img);
}

// (sum + n / 2) / n for sums of n bytes (below 256 n), as a multiplication:
// with m = ceil(2^32 / n), floor(x * m / 2^32) = floor(x / n) whenever
// x * n < 2^32, which holds for n <= 4096. Larger blocks divide.
class RoundedMean {
public:
    explicit RoundedMean(std::uint32_t n)
        : n_(n), m_(n >= 1 && n <= 4096 ? ((std::uint64_t(1) << 32) + n - 1) / n : 0)
    {
    }
    std::uint8_t operator()(std::uint32_t sum) const
    {
        const std::uint32_t x = sum + n_ / 2;
        return std::uint8_t(m_ ? std::uint32_t((std::uint64_t(x) * m_) >> 32) : x / n_);
    }

private:
    std::uint32_t n_;
    std::uint64_t m_;
};

}  // namespace

Bitmap reduce_to(const Bitmap& picture, int w, int h)
{
    const int sw = picture.width(), sh = picture.height();
    if (picture.format() != PixelFormat::Bit24 || w < 1 || h < 1 || w > sw || h > sh)
        return resample(picture, w, h, ResampleFilter::Jagged);
    Bitmap out = Bitmap::make_for_overwrite(w, h, PixelFormat::Bit24);
    if (out.empty())
        return out;
    // Blocks start at floor(i * source / w): their widths are source / w and
    // one more, their heights likewise.
    std::vector<int> x_start(std::size_t(w) + 1);
    for (int ox = 0; ox <= w; ++ox)
        x_start[std::size_t(ox)] = int(std::int64_t(ox) * sw / w);
    const int narrow = sw / w;
    // Each output row: the block's source rows summed byte by byte (a plain
    // run over the row that the compiler vectorizes), then each block's
    // columns of those sums.
    std::vector<std::uint32_t> sums(std::size_t(sw) * 3);
    for (int oy = 0; oy < h; ++oy) {
        const int y0 = int(std::int64_t(oy) * sh / h), y1 = int(std::int64_t(oy + 1) * sh / h);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* s = picture.row(y);
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += s[i];
        }
        // The rounded mean, (sum + n / 2) / n, for the two block sizes of
        // this row; a division per byte had cost as much as the sums.
        const RoundedMean mean[2] = {RoundedMean(std::uint32_t(narrow * (y1 - y0))),
                                     RoundedMean(std::uint32_t((narrow + 1) * (y1 - y0)))};
        std::uint8_t* d = out.row(oy);
        for (int ox = 0; ox < w; ++ox) {
            const int x0 = x_start[std::size_t(ox)], x1 = x_start[std::size_t(ox) + 1];
            std::uint32_t r0 = 0, r1 = 0, r2 = 0;
            for (const std::uint32_t* p = &sums[std::size_t(x0) * 3]; p < &sums[std::size_t(x1) * 3]; p += 3) {
                r0 += p[0];
                r1 += p[1];
                r2 += p[2];
            }
            const RoundedMean& m = mean[x1 - x0 - narrow];
            d[3 * ox] = m(r0);
            d[3 * ox + 1] = m(r1);
            d[3 * ox + 2] = m(r2);
        }
    }
    return out;
}

TilePlacement tile_placement(int w, int h)
{
    TilePlacement t;
    if (w <= 0 || h <= 0)
        return t;
    if (w < kTileSize && h < kTileSize) {
        t.width = w;
        t.height = h;
    } else {
        const double x = double(w) / double(h);
        t.scaled = true;
        if (h < w) {
            t.width = kTileFit;
            t.height = round_side(kTileFit / x);
        } else {
            t.width = round_side(x * kTileFit);
            t.height = kTileFit;
        }
    }
    t.x = (kTileSize - t.width) / 2;
    t.y = (kTileSize - t.height) / 2;
    return t;
}

QSize fit_in_box(int w, int h, int box)
{
    if (w <= 0 || h <= 0)
        return {};
    if (w <= box && h <= box)
        return {w, h};
    const double x = double(w) / double(h);
    return h < w ? QSize(box, round_side(box / x)) : QSize(round_side(x * box), box);
}

Bitmap over_white(const Bitmap& picture)
{
    if (picture.format() != PixelFormat::Bit32)
        return picture.format() == PixelFormat::Bit24 ? picture : to_24(picture);
    return composite_over_white(picture);
}

Bitmap placeholder_tile(const Bitmap& no_image)
{
    Bitmap tile = Bitmap::make_for_overwrite(kTileSize, kTileSize, PixelFormat::Bit24);
    tile.fill({255, 255, 255});
    const QSize s = fit_in_box(no_image.width(), no_image.height(), kTileSize);
    const Bitmap scaled = resample(no_image, s.width(), s.height(), ResampleFilter::Jagged);
    if (!scaled.empty())
        draw_at(tile, scaled, (kTileSize - scaled.width()) / 2, (kTileSize - scaled.height()) / 2);
    return tile;
}

Bitmap thumbnail_tile(const Bitmap& picture, QSize full_size, const Bitmap& no_image)
{
    const TilePlacement place = tile_placement(full_size.width(), full_size.height());
    if (place.width <= 0)
        return {};
    Bitmap converted;
    if (picture.format() != PixelFormat::Bit24)
        converted = over_white(picture);
    const Bitmap& flat = picture.format() == PixelFormat::Bit24 ? picture : converted;
    Bitmap shown;
    if (!flat.empty() && flat.width() == place.width && flat.height() == place.height)
        shown = flat;
    else if (!flat.empty())
        shown = reduce_to(flat, place.width, place.height);
    if (shown.empty())
        shown = resample(no_image, place.width, place.height, ResampleFilter::Jagged);
    Bitmap tile = framed_tile();
    if (!shown.empty())
        draw_at(tile, shown, place.x, place.y);
    return tile;
}

const Bitmap& no_image()
{
    static const Bitmap picture = draw_no_image();
    return picture;
}

}  // namespace lumtrex
