/*
 * Draws the line border as one-pixel rings whose colours step along a three-colour gradient. A
 * positive margin first copies the picture into a larger 24-bit one filled with the background
 * colour. A negative margin moves the rings inward instead. border_thickness and border_margin
 * turn the typed texts into the limits the drawing relies on, and ring_colours supplies exactly
 * one colour per ring.
 */
#include "editor/line_border.h"

#include "imaging/effects/depth_rule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumtrex {

namespace {

// Channels are kept as doubles so that rounding is applied to each entry, and rounding errors do
// not build up across the run.
struct Channels {
    double r, g, b;
};

Rgb rounded(const Channels& c)
{
    // nearbyint follows the current rounding mode; under the default mode, halves go to the even
    // neighbour.
    auto ch = [](double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// `count` entries running from `from` (exclusive) to `to`, the step added up.
void run(std::vector<Rgb>& out, Rgb from, Rgb to, int count)
{
    // count must be positive. The last entry lands exactly on `to`, and `from` itself is never
    // emitted: with from.r 0, to.r 100 and count 2, the entries are 50 and 100.
    const Channels step{(double(to.r) - from.r) / count, (double(to.g) - from.g) / count,
                        (double(to.b) - from.b) / count};
    Channels v{double(from.r), double(from.g), double(from.b)};
    for (int i = 0; i < count; ++i) {
        v.r += step.r;
        v.g += step.g;
        v.b += step.b;
        out.push_back(rounded(v));
    }
}

void put(Bitmap& bmp, int n, int x, int y, Rgb c)
{
    // Bytes are written in B, G, R order at n bytes per pixel, so the same code serves 3- and
    // 4-byte pixels and leaves any fourth byte as it was.
    std::uint8_t* p = bmp.row(y) + std::size_t(n) * std::size_t(x);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

}  // namespace

int border_thickness(const QString& text) { return std::clamp(read_int(text, kBorderThickness), 1, 1000); }

int border_margin(const QString& text)
{
    const int m = read_int(text, kBorderMargin);
    // An out-of-range margin falls back to no margin at all, rather than being clamped.
    return m > 1000 || m < -1000 ? 0 : m;
}

std::vector<Rgb> ring_colours(int t, Rgb c1, Rgb c2, Rgb c3)
{
    std::vector<Rgb> out;
    if (t <= 0)
        return out;
    // Fewer than four rings take the colours as they are, because the split into two runs needs at
    // least two entries in each.
    if (t < 4) {
        const Rgb first[3] = {c1, c2, c3};
        out.assign(first, first + t);
        return out;
    }
    const int h = t / 2;
    out.reserve(std::size_t(t));
    run(out, c1, c2, h);
    run(out, c2, c3, t - h);
    return out;
}

void draw_line_border(Bitmap& work, const BorderSettings& s)
{
    // The picture is brought to a true-colour format before anything reads its bytes.
    ensure_true_colour(work);
    if (work.empty())
        return;
    const int t = border_thickness(s.thickness);
    const int m = border_margin(s.margin);
    int inset = 0;
    if (m > 0) {
        Bitmap grown;
        if (!grown.reset(work.width() + 2 * m, work.height() + 2 * m, PixelFormat::Bit24))
            return;  // no memory for the larger picture: the border is left out
        grown.fill(s.line_background);
        const int n = pixel_bytes(work);
        for (int y = 0; y < work.height(); ++y) {
            const std::uint8_t* src = work.row(y);
            std::uint8_t* dst = grown.row(y + m) + 3 * std::size_t(m);
            // For 32-bit sources, only the first three bytes of each pixel are copied, since the
            // grown picture is 24 bits.
            if (n == 3) {
                std::memcpy(dst, src, 3 * std::size_t(work.width()));
            } else {
                for (int x = 0; x < work.width(); ++x)
                    std::memcpy(dst + 3 * x, src + n * x, 3);
            }
        }
        work = std::move(grown);
    } else {
        // A zero or negative margin keeps the picture's size and starts the rings that many pixels
        // inside the edge.
        inset = -m;
    }

    const std::vector<Rgb> colours = ring_colours(t, s.colour1, s.colour2, s.colour3);
    const int w = work.width(), h = work.height(), n = pixel_bytes(work);
    for (int i = 0; i < t; ++i) {
        const int a = inset + i;
        const int right = w - a - 1, bottom = h - a - 1;
        // For example, with width 10 and inset 0, ring 5 has a = 5 and right = 4, so drawing stops
        // there.
        if (a > right || a > bottom)
            break;  // this ring and every one inside it no longer fit
        // colours holds t entries, because the thickness is at least 1 after clamping.
        const Rgb c = colours[std::size_t(i)];
        for (int x = a; x <= right; ++x) {
            put(work, n, x, a, c);
            put(work, n, x, bottom, c);
        }
        for (int y = a; y <= bottom; ++y) {
            put(work, n, a, y, c);
            put(work, n, right, y, c);
        }
    }
}

}  // namespace lumtrex
