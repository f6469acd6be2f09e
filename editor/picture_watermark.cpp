/*
 * Loads the watermark picture and its optional mask, then scales the logo and draws it onto the
 * working picture in the chosen blend mode. load_logo_file reads the file and, for a 32-bit
 * picture that is not a BMP, turns its alpha channel into a grey mask through alpha_as_grey before
 * converting the logo to 24 bits. draw_picture_watermark turns the settings into a pixel position
 * and two scale factors, resamples the logo when a factor is not exactly 1, and hands it to a
 * blend routine. In mask mode the mask is stretched by the same factors with stretch_nearest, and
 * keyed mode goes through draw_keyed.
 */
#include "editor/picture_watermark.h"

#include "editor/date_stamp.h"
#include "imaging/codecs/loader.h"
#include "imaging/effects/blend.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/resample.h"
#include "imaging/pixels/exts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumtrex {

namespace {

// Round(extent * factor) for a scaled side; 0 when it would not fit an int.
int scaled_side(int extent, double factor)
{
    // For example, extent 200 at factor 0.5 gives 100, while factor 0.001 gives 0.2, which rounds
    // to 0.
    const double v = std::nearbyint(double(extent) * factor);
    // Results below 1 (tiny or negative factors) and results above 1e9 give 0. Callers read 0 as a
    // side that cannot be drawn.
    return v >= 1 && v <= 1e9 ? int(v) : 0;
}

}  // namespace

Bitmap alpha_as_grey(const Bitmap& pic)
{
    Bitmap out;
    // Gives an empty bitmap for a picture that is not 32-bit or when allocation fails, and
    // load_logo_file treats that empty mask as out of memory.
    if (pic.format() != PixelFormat::Bit32 || !out.reset(pic.width(), pic.height(), PixelFormat::Bit24))
        return out;
    for (int y = 0; y < pic.height(); ++y) {
        const std::uint8_t* s = pic.row(y);
        std::uint8_t* d = out.row(y);
        // Copies each pixel's fourth byte (alpha) into all three channels, so alpha 128 becomes
        // grey (128,128,128).
        for (int x = 0; x < pic.width(); ++x)
            std::memset(d + 3 * x, s[4 * x + 3], 3);
    }
    return out;
}

LogoFile load_logo_file(const QString& path)
{
    LogoFile f;
    ImageResult r = load_any(path);
    if (!r.ok()) {
        // Falls back to a message built from the path so that a failed load never leaves error
        // empty, because ok() relies on error being empty only on success.
        f.error = r.error.isEmpty() ? QStringLiteral("cannot read %1").arg(path) : r.error;
        return f;
    }
    // A 32-bit picture carries alpha, except a BMP, whose fourth byte is filler.
    if (r.bitmap.format() == PixelFormat::Bit32 && file_ext(path) != QLatin1String(".bmp"))
        f.alpha_mask = alpha_as_grey(r.bitmap);
    // The mask has to be taken from the original bitmap first, since this 24-bit copy no longer
    // holds the fourth byte.
    f.logo = to_24(r.bitmap);
    if (f.logo.empty() || (f.alpha_mask && f.alpha_mask->empty())) {
        f.error = QStringLiteral("out of memory");
        // Either allocation failing drops the mask as well, so a caller that checks ok() never
        // keeps half a result.
        f.alpha_mask.reset();
    }
    return f;
}

Bitmap load_mask_file(const QString& path)
{
    const ImageResult r = load_registered(path);
    // A failed read gives an empty bitmap, and draw_picture_watermark then draws nothing in mask
    // mode.
    return r.ok() ? to_24(r.bitmap) : Bitmap();
}

double logo_scale(const QString& text, const NumberRule& rule)
{
    const double v = read_real(text, rule);
    // Negative values pass through unchanged. For example, "-2" later makes scaled_side give 0, so
    // nothing is drawn.
    return v == 0 ? 1.0 : v;
}

Bitmap stretch_nearest(const Bitmap& src, int w, int h)
{
    Bitmap out;
    if (src.empty() || w < 1 || h < 1)
        return out;
    const Bitmap s24 = src.format() == PixelFormat::Bit24 ? Bitmap() : to_24(src);
    // The conversion runs only for a source that is not already 24-bit, and `s` refers to
    // whichever bitmap holds 24-bit pixels.
    const Bitmap& s = src.format() == PixelFormat::Bit24 ? src : s24;
    if (s.empty() || !out.reset(w, h, PixelFormat::Bit24))
        return out;
    std::vector<int> col(std::size_t(w), 0);
    for (int x = 0; x < w; ++x)
        col[std::size_t(x)] = int((long long)x * s.width() / w);
    for (int y = 0; y < h; ++y) {
        // Floor division keeps the source row within 0 to height-1. For example, with a source 2
        // high stretched to 5, the rows are 0,0,0,1,1.
        const std::uint8_t* sr = s.row(int((long long)y * s.height() / h));
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + 3 * x, sr + 3 * col[std::size_t(x)], 3);
    }
    return out;
}

void draw_keyed(const Bitmap& logo, Bitmap& work, int x, int y)
{
    ensure_true_colour(work);
    if (logo.empty() || work.empty() || logo.format() != PixelFormat::Bit24)
        return;
    // Destination pixels are n bytes apart, but only three bytes are copied into each, so any
    // fourth byte keeps its old value.
    const int n = pixel_bytes(work);
    // Every logo pixel equal to the top-left pixel is skipped, including that pixel itself.
    const std::uint8_t* key = logo.row(0);
    // The clipping is done in long long so that extreme offsets cannot overflow. For example, x =
    // -5 with a logo 20 wide on a work 100 wide gives c0 = 5 and c1 = 20, so logo columns 5 to 19
    // land on work columns 0 to 14.
    const long long c0 = std::max(0LL, -(long long)x), r0 = std::max(0LL, -(long long)y);
    const long long c1 = std::min<long long>(logo.width(), (long long)work.width() - x);
    // When the logo lies wholly outside the work, c1 or r1 is not above c0 or r0 and neither loop
    // runs.
    const long long r1 = std::min<long long>(logo.height(), (long long)work.height() - y);
    for (long long r = r0; r < r1; ++r) {
        const std::uint8_t* s = logo.row(int(r));
        std::uint8_t* d = work.row(int(r + y));
        for (long long c = c0; c < c1; ++c) {
            const std::uint8_t* p = s + 3 * c;
            if (p[0] == key[0] && p[1] == key[1] && p[2] == key[2])
                continue;
            std::memcpy(d + n * (c + x), p, 3);
        }
    }
}

void draw_picture_watermark(Bitmap& work, const PictureWatermarkSettings& s, const Bitmap& logo, const Bitmap& mask)
{
    if (work.empty() || logo.empty() || s.mode == BlendMode::Cover)
        return;
    const int x = place(work.width(), s.x), y = place(work.height(), s.y);
    const double sx = logo_scale(s.scale_x, kLogoScaleX), sy = logo_scale(s.scale_y, kLogoScaleY);
    // Only a factor exactly 1 skips the resample, so the logo's own pixels are used unchanged.
    const bool scaled = sx != 1 || sy != 1;
    Bitmap scaled_logo;
    if (scaled) {
        scaled_logo = resample(logo, scaled_side(logo.width(), sx), scaled_side(logo.height(), sy),
                               ResampleFilter::Jagged);
        if (scaled_logo.empty())
            return;  // a side of 0 pixels, or no memory: nothing to draw
    }
    // Refers to the scaled copy or to the caller's logo, without copying either.
    const Bitmap& wm = scaled ? scaled_logo : logo;
    const int opacity = read_int(s.opacity, kLogoOpacity);
    switch (s.mode) {
    case BlendMode::Normal: color_mix(wm, work, x, y, opacity); break;
    case BlendMode::Mask: {
        if (mask.empty())
            return;
        if (!scaled) {
            color_mask(wm, mask, work, x, y, opacity);
            break;
        }
        // The mask is stretched from its own size by the same factors. For example, a 100 x 50
        // mask with sx = 2 and sy = 0.5 becomes 200 x 25.
        const Bitmap m = stretch_nearest(mask, scaled_side(mask.width(), sx), scaled_side(mask.height(), sy));
        if (!m.empty())
            color_mask(wm, m, work, x, y, opacity);
        break;
    }
    // Keyed drawing takes no opacity, so the opacity setting has no effect in this mode.
    case BlendMode::TopLeftTransparent: draw_keyed(wm, work, x, y); break;
    case BlendMode::Add: color_add(wm, work, x, y, opacity, AddMode::Add); break;
    case BlendMode::Subtract: color_add(wm, work, x, y, opacity, AddMode::Subtract); break;
    case BlendMode::Cover: break;
    }
}

}  // namespace lumtrex
