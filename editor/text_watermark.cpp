#include "editor/text_watermark.h"

#include "imaging/effects/blend.h"
#include "imaging/effects/blur.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace lumtrex {

namespace {

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }

// Layout positions are held well inside the range the painter works in.
constexpr long long kFar = 1 << 24;
int held(long long v) { return int(std::clamp(v, -kFar, kFar)); }

// The code points of a line, one text each (a surrogate pair stays together).
QStringList characters(const QString& line)
{
    QStringList out;
    for (int i = 0; i < line.size();) {
        const int n = (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) ? 2 : 1;
        out << line.mid(i, n);
        i += n;
    }
    return out;
}

// One drawing target: a painter on a layer, with the layer's cell colour
// (the opaque background) or none.
struct Pass {
    QPainter& painter;
    std::optional<QColor> cell;
};

void draw_all(const TextFont& font, const std::vector<PlacedText>& layout, const Pass& pass, const QColor& colour,
              int dx = 0, int dy = 0)
{
    for (const PlacedText& t : layout)
        font.draw(pass.painter, held((long long)t.x + dx), held((long long)t.y + dy), t.text, colour, pass.cell);
}

// The part of a w x h picture that the watermark's layers can touch: every
// placed line's cell and ink, widened by the shadow, the glow and what the
// softening blur spreads (each in-place pass carries a value at most about ten
// pixels before it rounds away), and by a generous margin for antialiasing and
// glyphs reaching outside their font's box. Outside it the mask stays black,
// and a black mask leaves the picture alone, so layers of this size give the
// same result as layers of the whole picture.
QRect touched_area(const TextFont& font, const std::vector<PlacedText>& layout, int reach, int w, int h)
{
    const QFontMetricsF metrics(font.font());
    const qreal pad = font.line_height() + 8;
    QRectF all;
    for (const PlacedText& t : layout) {
        const QRectF cell(0, 0, font.text_width(t.text) / font.width_scale(), font.line_height());
        const QRectF ink = metrics.boundingRect(t.text).translated(0, font.ascent());
        const QRectF local = cell.united(ink).adjusted(-pad, -pad, pad, pad);
        all = all.united(font.placement(t.x, t.y).mapRect(local));
    }
    if (all.isEmpty())
        return {};
    const qreal m = reach + pad;
    const QRectF wide = all.adjusted(-m, -m, m, m);
    // Held inside the picture before rounding, so huge layouts stay in range.
    const QRectF held_in = wide.intersected(QRectF(0, 0, w, h));
    if (held_in.isEmpty())
        return {};
    return held_in.toAlignedRect().intersected(QRect(0, 0, w, h));
}

}  // namespace

LogicalFont text_watermark_font(const TextWatermarkSettings& s)
{
    LogicalFont lf;
    lf.face = s.font_face;
    lf.height = read_int(s.char_height, kTextHeight);
    lf.width = read_int(s.char_width, kTextWidth);
    lf.escapement = int(std::clamp<long long>((long long)read_int(s.rotation, kTextAngle) * 10, -kFar, kFar));
    lf.bold = s.bold;
    lf.italic = s.italic;
    lf.underline = s.underline;
    return lf;
}

std::vector<PlacedText> watermark_layout(const QStringList& lines, int x0, int y0, int line_step, int escapement,
                                         bool vertical, int char_width)
{
    std::vector<PlacedText> out;
    long long x = x0, y = y0;
    const bool sideways = escapement > 450 || escapement < -450;
    for (const QString& line : lines) {
        if (x > kFar || x < -kFar || y > kFar || y < -kFar)
            break;  // every further line lies outside any picture
        if (vertical) {
            long long cy = y;
            for (const QString& ch : characters(line)) {
                if (cy > kFar || cy < -kFar)
                    break;
                out.push_back({ch, held(x), held(cy)});
                cy += line_step;
            }
            x += 2LL * char_width;
        } else {
            out.push_back({line, held(x), held(y)});
            if (sideways)
                x += line_step;
            else
                y += line_step;
        }
    }
    return out;
}

std::vector<IPoint> glow_offsets(int level)
{
    if (level <= 0)
        return {};
    if (level == 1)
        return {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    const int r = level - 1;
    std::vector<IPoint> out;
    out.reserve(std::size_t(8 * r));
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
            if (i == -r || i == r || j == -r || j == r)
                out.push_back({i, j});
    return out;
}

StampSize draw_text_watermark(Bitmap& work, const TextWatermarkSettings& s)
{
    const TextFont font(text_watermark_font(s));
    const StampSize size = first_line_size(font, s.text);
    if (work.empty() || (work.format() != PixelFormat::Bit24 && work.format() != PixelFormat::Bit32))
        return size;

    const int w = work.width(), h = work.height();
    const std::vector<PlacedText> layout =
        watermark_layout(memo_lines(s.text), place(w, s.x), place(h, s.y), read_int(s.line_step, kLineStep),
                         font.escapement_tenths(), s.vertical, read_int(s.char_width, kTextWidth));

    const int glow = std::min(read_int(s.glow_level, kGlowLevel), kMaxGlowLevel);
    const int spread = std::clamp(read_int(s.glow_spread, kGlowSpread), 0, kMaxSpreadPasses);
    const int passes = (s.shadow ? spread : 0) + (s.glow ? spread : 0);
    const int shadow_distance = s.shadow ? read_int(s.shadow_distance, kTextShadow) : 0;
    const long long reach = std::min<long long>(
        kFar, std::abs((long long)shadow_distance) + (s.glow ? std::max(glow, 1) : 0) + 10LL * passes);
    const QRect area = touched_area(font, layout, int(reach), w, h);
    if (area.isEmpty())
        return size;  // nothing of it falls on the picture

    // The colour layer starts black, or all in the shadow / glow colour: the
    // mask alone then decides where the shadow or glow shows. Both cover the
    // touched area only.
    Bitmap colour, mask;
    if (!colour.reset(area.width(), area.height(), PixelFormat::Bit24) ||
        !mask.reset(area.width(), area.height(), PixelFormat::Bit24))
        return size;  // no memory for the layers: the watermark is left out
    if (s.shadow)
        colour.fill(s.shadow_colour);
    if (s.glow)
        colour.fill(s.glow_colour);

    const QColor white(255, 255, 255), black(0, 0, 0);
    const std::optional<QColor> colour_cell =
        s.transparent_back ? std::nullopt : std::optional<QColor>(qc(s.back_colour));
    const std::optional<QColor> mask_cell = s.transparent_back ? std::nullopt : std::optional<QColor>(white);
    QImage colour_img = colour.wrap(false);
    QImage mask_img = mask.wrap(false);
    {
        QPainter cp(&colour_img), mp(&mask_img);
        cp.translate(-area.x(), -area.y());
        mp.translate(-area.x(), -area.y());
        const Pass colour_pass{cp, colour_cell}, mask_pass{mp, mask_cell};
        if (s.shadow)
            draw_all(font, layout, mask_pass, white, shadow_distance, shadow_distance);
        if (s.glow) {
            for (const IPoint o : glow_offsets(glow)) {
                draw_all(font, layout, colour_pass, qc(s.glow_colour), o.x, o.y);
                draw_all(font, layout, mask_pass, white, o.x, o.y);
            }
        }
    }
    // Softening: the blurred mask fades the shadow or glow out from its edges.
    for (int i = 0; i < passes; ++i)
        pic_blur(mask);
    mask_img = mask.wrap(false);
    {
        QPainter cp(&colour_img), mp(&mask_img);
        cp.translate(-area.x(), -area.y());
        mp.translate(-area.x(), -area.y());
        const Pass colour_pass{cp, colour_cell}, mask_pass{mp, mask_cell};
        // The letters: white in the mask when they are drawn, otherwise black,
        // which cuts their shapes out of the shadow or glow.
        draw_all(font, layout, mask_pass, s.draw_letters ? white : black);
        if (s.draw_letters)
            draw_all(font, layout, colour_pass, qc(s.text_colour));
    }
    color_mask(colour, mask, work, area.x(), area.y(), read_int(s.opacity, kTextOpacity));
    return size;
}

}  // namespace lumtrex
