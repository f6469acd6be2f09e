/*
 * Produces a cheap preview render. preview_scale fits the picture into the canvas, and
 * reduce_for_preview shrinks the source by that factor. scale_settings and scale_shapes multiply
 * every pixel measure by the same factor before uppic_preview renders. display_image then turns
 * the result into an opaque RGB32 QImage for painting.
 */
#include "editor/preview_render.h"

#include "imaging/effects/resample.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace lumtrex {

namespace {

long long scaled(long long v, double k)
{
    // nearbyint rounds by the current rounding mode; in the default mode halves go to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(double(v) * k));
}

// A whole number of pixels scaled; `at_least` keeps sizes that must stay
// visible (a font, a line) from vanishing.
void scale_int(QString& text, const NumberRule& rule, double k, long long at_least = 0)
{
    // Unreadable text is left untouched so that the render's own fallback still applies to it.
    if (!readable(text, rule))
        return;
    long long v = read_int(text, rule);
    long long next = scaled(v, k);
    // Only a positive value gets the floor. For example, font size 10 at k = 0.04 rounds to 0 and
    // is raised to 1, while 0 stays 0.
    if (v > 0)
        next = std::max(next, at_least);
    text = QString::number(next);
}

}  // namespace

double preview_scale(int width, int height, int canvas_width, int canvas_height)
{
    if (width <= 0 || height <= 0 || canvas_width <= 0 || canvas_height <= 0)
        return 1.0;
    // For example, 4000 x 3000 on an 800 x 600 canvas gives 0.2, and a 400 x 300 picture gives 1.
    return std::min({1.0, double(canvas_width) / width, double(canvas_height) / height});
}

Bitmap reduce_for_preview(const Bitmap& source, double scale)
{
    if (source.empty())
        return Bitmap();
    const Bitmap s24 = source.format() == PixelFormat::Bit24 ? Bitmap() : to_24(source);
    const Bitmap& src = source.format() == PixelFormat::Bit24 ? source : s24;
    // At scale 1 or above, the 24-bit picture is returned at full size.
    if (scale >= 1.0)
        return src;
    // Each side is kept at 1 pixel or more, so a very small scale still yields a picture.
    const int w = std::max(1, int(std::nearbyint(src.width() * scale)));
    const int h = std::max(1, int(std::nearbyint(src.height() * scale)));
    return resample(src, w, h, ResampleFilter::Jagged);
}

EditorSettings scale_settings(const EditorSettings& in, double k)
{
    EditorSettings s = in;
    scale_int(s.date.font_size, kDateFontSize, k, 1);
    scale_int(s.date.shadow_offset, kDateShadow, k, 1);

    scale_int(s.text.char_width, kTextWidth, k, 1);
    scale_int(s.text.char_height, kTextHeight, k, 1);
    scale_int(s.text.line_step, kLineStep, k, 1);
    scale_int(s.text.shadow_distance, kTextShadow, k, 1);
    scale_int(s.text.glow_level, kGlowLevel, k, 1);

    // The watermark picture is drawn at its own size times its scale (0 counting as 1).
    for (QString* t : {&s.logo.scale_x, &s.logo.scale_y}) {
        // Mirrors logo_scale's rule that 0 counts as 1, so a blank scale at k = 0.2 becomes "0.2"
        // and the preview logo shrinks like the picture.
        const double v = read_real(*t, kLogoScaleX);
        *t = QString::number((v == 0 ? 1.0 : v) * k, 'g', 15);
    }

    // Crop sides get no floor, so a crop of a few pixels can round to 0 in the preview.
    scale_int(s.crop.px_left, kCropPxLeft, k);
    scale_int(s.crop.px_top, kCropPxTop, k);
    scale_int(s.crop.px_right, kCropPxRight, k);
    scale_int(s.crop.px_bottom, kCropPxBottom, k);

    scale_int(s.border.thickness, kBorderThickness, k, 1);
    scale_int(s.border.margin, kBorderMargin, k);
    scale_int(s.border.frame_left, kFrameLeft, k);
    scale_int(s.border.frame_top, kFrameTop, k);
    return s;
}

ShapeList scale_shapes(const ShapeList& in, double k)
{
    using namespace shape_code;
    ShapeList out = in;
    std::int32_t marker = 0;
    // Tracks the last marker and the position after it: the first entry after a marker is the
    // style, and for arrows and rounded rectangles the second entry is a parameter.
    std::size_t since_marker = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::int32_t& x = out.draw_x[i];
        std::int32_t& y = out.draw_y[i];
        if (is_marker(x)) {
            marker = x;
            since_marker = 0;
            continue;
        }
        ++since_marker;
        if (since_marker == 1 && !is_point(x)) {
            // Style: pen width = kStyleBase - x.
            const long long width = std::max<long long>(1, scaled(kStyleBase - x, k));
            x = kStyleBase - std::int32_t(std::min<long long>(width, kMaxWidth));
        } else if (since_marker == 2 && (marker == kArrow || marker == kRoundRect) && !is_point(x)) {
            // Parameter: y is minus the arrow's length or the corner's size.
            y = std::int32_t(scaled(y, k));
        } else if (is_point(x)) {
            // Points are scaled and kept at kMinPoint or above.
            x = std::int32_t(std::max<long long>(kMinPoint, scaled(x, k)));
            y = std::int32_t(std::max<long long>(kMinPoint, scaled(y, k)));
        }
    }
    return out;
}

QImage display_image(const Bitmap& picture)
{
    QImage out;
    display_image_into(picture, out);
    return out;
}

void display_image_into(const Bitmap& picture, QImage& out)
{
    if (picture.empty()) {
        out = QImage();
        return;
    }
    if (picture.format() == PixelFormat::Bit32) {
        // The copy gives `out` its own pixels, independent of the bitmap's memory.
        out = picture.wrap(false).copy();
        return;
    }
    const Bitmap converted = picture.format() == PixelFormat::Bit24 ? Bitmap() : to_24(picture);
    const Bitmap& src = picture.format() == PixelFormat::Bit24 ? picture : converted;
    // Reallocates only when the size or format differs or the pixels are shared, so a repeated
    // render reuses the same buffer.
    if (out.size() != QSize(src.width(), src.height()) || out.format() != QImage::Format_RGB32 || !out.isDetached())
        out = QImage(src.width(), src.height(), QImage::Format_RGB32);
    // Allocation failure leaves a null image and nothing is drawn.
    if (out.isNull())
        return;
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* s = src.row(y);
        auto* d = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, s += 3)
            d[x] = 0xff000000u | (std::uint32_t(s[2]) << 16) | (std::uint32_t(s[1]) << 8) | s[0];
    }
}

RenderResult uppic_preview(const Bitmap& reduced, double scale, const EditorSettings& s, const ShapeList& shapes,
                           const EditorPictures& pictures, EditorTab active_tab)
{
    // Depth 24 is passed because reduce_for_preview always yields 24 bits.
    return uppic(reduced, 24, scale_settings(s, scale), scale_shapes(shapes, scale), pictures, active_tab);
}

}  // namespace lumtrex
