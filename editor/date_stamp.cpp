/*
 * Draws the stamp text line by line onto a 24- or 32-bit picture, starting at a point given as
 * fractions of the picture's size, with an optional shadow drawn under each line. When the stamp
 * is semi-transparent, the lines go onto a black 24-bit layer of the picture's size, and text_mix
 * then blends that layer into the picture at the weight. Otherwise the lines go straight onto the
 * picture. The size of the first line is returned in every case, even when nothing is drawn.
 */
#include "editor/date_stamp.h"

#include "imaging/effects/blend.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumtrex {

namespace {

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }

// Text positions are held well inside the range the painter works in.
constexpr long long kFar = 1 << 24;

}  // namespace

int place(int extent, double fraction)
{
    // Rounds to the nearest integer, halves to even under the default rounding mode. For example,
    // extent 1000 at fraction 0.39 gives 390.
    const double v = std::nearbyint(double(extent) * fraction);
    // Written as a negated comparison so that NaN also fails it and goes to -kFar, along with very
    // negative values.
    if (!(v > -double(kFar)))
        return -int(kFar);
    return int(std::min(v, double(kFar)));
}

LogicalFont date_stamp_font(const DateStampSettings& s)
{
    LogicalFont lf;
    lf.face = s.font_face;
    lf.height = point_size_height(read_int(s.font_size, kDateFontSize));
    lf.bold = s.bold;
    lf.italic = s.italic;
    lf.underline = s.underline;
    return lf;
}

StampSize first_line_size(const TextFont& font, const QString& text)
{
    const QStringList lines = memo_lines(text);
    return {lines.isEmpty() ? 0 : font.text_width(lines.first()), font.line_height()};
}

StampSize draw_date_stamp(Bitmap& work, const DateStampSettings& s)
{
    const TextFont font(date_stamp_font(s));
    const StampSize size = first_line_size(font, s.text);
    // The size is worked out before this check, so callers still get it for an empty picture or
    // one of another depth.
    if (work.empty() || (work.format() != PixelFormat::Bit24 && work.format() != PixelFormat::Bit32))
        return size;

    Bitmap layer;
    if (s.semi_transparent && !layer.reset(work.width(), work.height(), PixelFormat::Bit24))
        return size;  // no memory for the layer: the stamp is left out
    Bitmap& target = s.semi_transparent ? layer : work;  // a fresh layer is black already

    const int step = font.line_height();
    // Limiting the offset keeps x + d and y + d inside int, since x and y are themselves held
    // within ±kFar.
    const long long d = std::clamp<long long>(read_int(s.shadow_offset, kDateShadow), -kFar, kFar);
    const int x = place(work.width(), s.x);
    long long y = place(work.height(), s.y);
    // nullopt asks the font to leave the cell behind the letters unpainted.
    const std::optional<QColor> cell =
        s.transparent_back ? std::nullopt : std::optional<QColor>(qc(s.back_colour));
    {
        // The image and painter live in this inner block, so they are gone before text_mix reads
        // the layer.
        QImage img = target.wrap(false);
        QPainter p(&img);
        for (const QString& line : memo_lines(s.text)) {
            // y grows by one line height per line and can pass kFar after many lines.
            if (y > kFar)
                break;  // every further line lies below any picture
            if (s.shadow)
                font.draw(p, int(x + d), int(y + d), line, QColor(1, 1, 1), cell);
            font.draw(p, x, int(y), line, qc(s.text_colour), cell);
            y += step;
        }
    }
    if (s.semi_transparent)
        text_mix(layer, work, read_int(s.weight, kDateWeight));
    return size;
}

}  // namespace lumtrex
