/*
 * Computes the crop rectangle from the percent or pixel settings, cuts a bitmap to it, and draws
 * the preview's darkened overlay with a dotted outline. crop_rect's result is unclipped;
 * crop_apply and crop_overlay each clip it with clip_crop before touching pixels. The pixel-field
 * helpers keep the typed texts fitted to a picture or to a fixed height-to-width ratio.
 */
#include "editor/crop.h"

#include "imaging/effects/blend.h"
#include "imaging/effects/depth_rule.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumtrex {

namespace {

int pct(int extent, double percent)
{
    // Example: 1000 pixels at 12.5 percent gives 125; 25 at 10 percent gives 2.5, which rounds to
    // even 2. The clamp keeps huge percentages inside int range.
    const double v = std::nearbyint(double(extent) * percent / 100.0);
    return int(std::clamp(v, -2e9, 2e9));
}

// The dotted pen: three pixels on, three off, counted along the outline.
constexpr int kDotRun = 3;

}  // namespace

CropRect crop_rect(const CropSettings& s, int width, int height)
{
    if (s.mode == CropMode::Percent)
        return {pct(width, s.left), pct(height, s.top), pct(width, s.right), pct(height, s.bottom)};
    return {read_int(s.px_left, kCropPxLeft), read_int(s.px_top, kCropPxTop), read_int(s.px_right, kCropPxRight),
            read_int(s.px_bottom, kCropPxBottom)};
}

CropRect clip_crop(const CropRect& r, int width, int height)
{
    return {std::clamp(r.left, 0, width), std::clamp(r.top, 0, height), std::clamp(r.right, 0, width),
            std::clamp(r.bottom, 0, height)};
}

bool crop_apply(Bitmap& work, const CropRect& r)
{
    const CropRect c = clip_crop(r, work.width(), work.height());
    // After clipping, a rectangle outside the picture or inverted has a width or height of zero or
    // less.
    if (work.empty() || c.width() <= 0 || c.height() <= 0)
        return false;
    if (c.left == 0 && c.top == 0 && c.right == work.width() && c.bottom == work.height())
        return true;
    Bitmap out;
    if (!out.reset(c.width(), c.height(), work.format()))
        return false;
    out.set_palette(work.palette());
    const int bits = storage_bits(work.format());
    for (int y = 0; y < c.height(); ++y) {
        // With whole bytes per pixel, each row span is one memcpy. Below 8 bits, pixels share
        // bytes, so indices are copied one by one.
        if (bits >= 8) {
            const std::size_t n = std::size_t(bits / 8);
            std::memcpy(out.row(y), work.row(c.top + y) + n * std::size_t(c.left), n * std::size_t(c.width()));
        } else {
            for (int x = 0; x < c.width(); ++x)
                out.set_index(x, y, work.index_at(c.left + x, c.top + y));
        }
    }
    work = std::move(out);
    return true;
}

void crop_overlay(Bitmap& work, const CropRect& r)
{
    ensure_true_colour(work);
    if (work.empty())
        return;
    const int w = work.width(), h = work.height();
    Bitmap shade;
    if (!shade.reset(w, h, PixelFormat::Bit24))
        return;
    // Grey 170 outside the kept area and 0 inside, so the 80 percent subtraction darkens only the
    // outside.
    shade.fill({170, 170, 170});
    const CropRect k = clip_crop(r, w, h);
    for (int y = k.top; y < k.bottom; ++y)
        std::memset(shade.row(y) + 3 * std::size_t(k.left), 0, 3 * std::size_t(std::max(0, k.width())));
    color_add(shade, work, 0, 0, 80, AddMode::Subtract);

    // The outline of (left - 1, top - 1) .. (right, bottom), walked clockwise
    // from its top-left corner; the dot pattern runs on along the whole outline.
    const long long x0 = (long long)r.left - 1, y0 = (long long)r.top - 1;
    const long long x1 = r.right, y1 = r.bottom;
    if (x1 <= x0 || y1 <= y0)
        return;
    const int n = pixel_bytes(work);
    // One side: `len` pixels from (sx, sy) in direction (dx, dy); `base` is the
    // outline position of its first pixel. Only the pixels inside the picture
    // are visited, so an outline far larger than the picture costs nothing.
    auto side = [&](long long base, long long sx, long long sy, int dx, int dy, long long len) {
        long long lo = 0, hi = len;  // i in [lo, hi)
        auto limit = [&](long long start, int d, long long extent) {
            if (d == 0) {
                if (start < 0 || start >= extent)
                    hi = lo;
                return;
            }
            // start + d i within [0, extent)
            long long a = d > 0 ? -start : start - (extent - 1);
            long long b = d > 0 ? extent - start : start + 1;
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        };
        limit(sx, dx, w);
        limit(sy, dy, h);
        for (long long i = lo; i < hi; ++i)
            if (((base + i) / kDotRun) % 2 == 0)
                std::memset(work.row(int(sy + dy * i)) + n * (sx + dx * i), 255, 3);
    };
    const long long wd = x1 - x0, ht = y1 - y0;
    // Each side starts where the last ended, with base as the running outline length: top, right,
    // bottom, then left.
    side(0, x0, y0, 1, 0, wd);
    side(wd, x1, y0, 0, 1, ht);
    side(wd + ht, x1, y1, -1, 0, wd);
    side(2 * wd + ht, x0, y1, 0, -1, ht);
}

void fit_pixel_crop(CropSettings& s, int width, int height)
{
    auto fit = [](QString& text, int limit, int extent, double share) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // Only the exact text 0 is replaced; "00" or a negative number is kept. Example: at width
        // 1001 a replaced right becomes round(800.8) = 801.
        if (!ok || text == QLatin1String("0") || v > limit)
            text = QString::number(int(std::nearbyint(extent * share)));
    };
    fit(s.px_right, width, width, 0.8);
    fit(s.px_bottom, height, height, 0.8);
    fit(s.px_left, width, width, 0.2);
    fit(s.px_top, height, height, 0.2);
}

void default_pixel_crop(CropSettings& s, int width, int height)
{
    s.px_left = QString::number(int(std::nearbyint(width * 0.2)));
    s.px_top = QString::number(int(std::nearbyint(height * 0.2)));
    s.px_right = QString::number(int(std::nearbyint(width * 0.8)));
    s.px_bottom = QString::number(int(std::nearbyint(height * 0.8)));
}

bool is_default_pixel_crop(const CropSettings& s, int width, int height)
{
    CropSettings d;
    default_pixel_crop(d, width, height);
    return s.px_left == d.px_left && s.px_top == d.px_top && s.px_right == d.px_right && s.px_bottom == d.px_bottom;
}

CropRect constrain_crop(CropRect r, CropEdge changed, double ratio, int width, int height)
{
    const double k = std::fabs(ratio);
    // A zero, infinite or NaN ratio returns the rectangle unchanged.
    if (k == 0 || !std::isfinite(k))
        return r;
    auto rounded = [](double v) { return int(std::clamp(std::nearbyint(v), -2e9, 2e9)); };
    switch (changed) {
    // Example: ratio 0.5 with a width of 200 sets top to bottom - 100.
    case CropEdge::Left: r.top = std::max(0, r.bottom - rounded(k * (double(r.right) - r.left))); break;
    case CropEdge::Top: r.left = std::max(0, r.right - rounded((double(r.bottom) - r.top) / k)); break;
    case CropEdge::Right: r.bottom = std::min(height - 1, r.top + rounded(k * (double(r.right) - r.left))); break;
    case CropEdge::Bottom: r.right = std::min(width - 1, r.left + rounded((double(r.bottom) - r.top) / k)); break;
    }
    return r;
}

double crop_ratio_of(const CropRect& r)
{
    const double w = double(r.right) - r.left;
    // A width of zero or less is returned as is, avoiding a division by zero.
    return w > 0 ? (double(r.bottom) - r.top) / w : w;
}

QString crop_size_text(const CropRect& r, double ratio)
{
    QString text = QStringLiteral("[尺寸:%1*%2]").arg(qint64(r.right) - r.left).arg(qint64(r.bottom) - r.top);
    if (qint64(r.right) - r.left > 0) {
        // "0.###": at most three decimals, no trailing zeros.
        const double v = std::nearbyint(ratio * 1000) / 1000;
        text += QStringLiteral(" 比例1:") + QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    return text;
}

}  // namespace lumtrex
