/*
 * Draws the six bundled 640 x 480 frames into ARGB images that start fully transparent, and turns
 * each into a Bitmap through from_qimage. The wood moulding and the vignette set every pixel by
 * formula through put. The other four paint with an antialiased QPainter, so any pixel they leave
 * untouched keeps alpha 0 and lets the picture show through. bundled_frames pairs each drawing
 * function with its name in a static list built on the first call. Callers run draw() themselves,
 * so a frame is drawn only when someone asks for it.
 */
#include "assets/frame_art.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumtrex {

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr double kPi = 3.14159265358979323846;

QImage blank()
{
    QImage img(kW, kH, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Rounds with std::nearbyint and clamps to 0..255 before converting, so any computed channel above
// 255 saturates rather than wrapping.
int ch(double v) { return int(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

void put(QImage& img, int x, int y, double r, double g, double b, double a)
{
    // Writes the QRgb straight into the scan line without a bounds check, so x and y must lie
    // inside the image.
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgba(ch(r), ch(g), ch(b), ch(a));
}

// A carved wooden moulding: grain along each side, a rounded profile lit from
// the top left, mitred corners and a gilded inner lip.
Bitmap wood_moulding()
{
    QImage img = blank();
    const int band = 44;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // across is the distance to the nearest edge. For example, (10, 200) gives dl 10, dt
            // 200, dr 629 and db 279, so across is 10 and the pixel is inside the painted band;
            // pixels 44 or more in stay transparent.
            const int dl = x, dt = y, dr = kW - 1 - x, db = kH - 1 - y;
            const int across = std::min({dl, dt, dr, db});
            if (across >= band)
                continue;
            // On a mitre diagonal a left or right distance ties, so the pixel counts as vertical.
            // At (5, 5), dl and dt are both 5, so the grain follows y there.
            const bool horizontal = (across == dt || across == db) && !(across == dl || across == dr);
            const double along = horizontal ? x : y;
            // The top and left sides are lit at 1.12 and the bottom and right are shaded at 0.78.
            // At (634, 5), dr and dt tie; dt is tested, so that corner takes the lit value.
            const double lit = (across == dt || across == dl) ? 1.12 : 0.78;
            // The inner sine of the position along the side bends stripes that run parallel to the
            // edge into wavy grain, and the result stays within 0..1.
            const double grain = 0.5 + 0.5 * std::sin(across * 0.9 + 3.0 * std::sin(along * 0.021 + across * 0.15));
            // The factor peaks at mid-band: across 22 gives sin(pi/2) = 1 and a factor of 1.10,
            // while across 0 gives 0.72, which makes the rounded profile.
            const double profile = 0.72 + 0.38 * std::sin(kPi * across / band);
            double r = 90 + 75 * grain, g = 50 + 55 * grain, b = 25 + 30 * grain;
            r *= profile * lit;
            g *= profile * lit;
            b *= profile * lit;
            // Rings 38 to 41 from the edge are overwritten with flat, lit gold as the inner lip,
            // and rings 42 and 43 keep the wood.
            if (across >= band - 6 && across < band - 2) {
                r = 214 * lit;
                g = 172 * lit;
                b = 72 * lit;
            }
            put(img, x, y, r, g, b, 255);
        }
    }
    return from_qimage(img);
}

// A strip of film: dark bands above and below with rows of sprocket holes.
Bitmap film_strip()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int band = 58;
    p.fillRect(QRect(0, 0, kW, band), QColor(18, 18, 20));
    p.fillRect(QRect(0, kH - band, kW, band), QColor(18, 18, 20));
    p.fillRect(QRect(0, 0, 6, kH), QColor(18, 18, 20));
    p.fillRect(QRect(kW - 6, 0, 6, kH), QColor(18, 18, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 232, 220));
    // Holes start every 40 pixels from x = 14 and are 20 wide. The last start that fits is 614,
    // giving 16 holes per band.
    for (int x = 14; x + 20 < kW; x += 40) {
        // (58 - 26) / 2 = 16 centres each 26-pixel hole vertically in its band.
        p.drawRoundedRect(QRectF(x, (band - 26) / 2.0, 20, 26), 4, 4);
        p.drawRoundedRect(QRectF(x, kH - band + (band - 26) / 2.0, 20, 26), 4, 4);
    }
    p.end();
    return from_qimage(img);
}

// Signed distance from (x, y) to a rounded rectangle (negative inside).
double rounded_rect_distance(double x, double y, double inset, double radius)
{
    const double cx = kW / 2.0, cy = kH / 2.0;
    // hx and hy are the half sizes of the rectangle after moving in by inset and then by radius.
    // Subtracting radius at the end rounds the corners back out.
    const double hx = kW / 2.0 - inset - radius, hy = kH / 2.0 - inset - radius;
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    // Inside on both axes, the min term gives the negative distance to the nearer side. With inset
    // 46 and radius 70, hy is 124, so the centre gives -124 - 70 = -194.
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// A dark vignette that leaves a rounded window clear and closes in softly.
Bitmap rounded_vignette()
{
    QImage img = blank();
    const double fade = 70;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double d = rounded_rect_distance(x + 0.5, y + 0.5, 46, 70);
            // t rises from 0 at the window's edge to 1 seventy pixels outside it. Negative
            // distances clamp to 0, so the window stays fully transparent.
            const double t = std::clamp(d / fade, 0.0, 1.0);
            // t * t * (3 - 2t) eases in and out: 35 pixels out, t is 0.5, which gives 0.5 and an
            // alpha of 127.5, rounded to 128.
            put(img, x, y, 10, 8, 6, 255 * t * t * (3 - 2 * t));
        }
    }
    return from_qimage(img);
}

// A postage stamp: a paper margin whose outer edge is perforated, with a fine
// line around the picture.
Bitmap stamp_edge()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = 38;
    QPainterPath paper;
    // The odd-even fill of the outer and inner rectangles leaves only the 38-pixel margin as
    // paper.
    paper.setFillRule(Qt::OddEvenFill);
    paper.addRect(QRectF(0, 0, kW, kH));
    paper.addRect(QRectF(margin, margin, kW - 2 * margin, kH - 2 * margin));
    p.fillPath(paper, QColor(250, 247, 236));
    // The perforation: half holes along every edge, cleared out of the paper.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Circles of radius 8 are centred on the edges, 24 apart starting at 12. Half of each falls
    // outside the image, so only a half hole bites into the paper.
    const double r = 8, step = 24;
    for (double x = step / 2; x < kW; x += step) {
        p.drawEllipse(QPointF(x, 0), r, r);
        p.drawEllipse(QPointF(x, kH), r, r);
    }
    for (double y = step / 2; y < kH; y += step) {
        p.drawEllipse(QPointF(0, y), r, r);
        p.drawEllipse(QPointF(kW, y), r, r);
    }
    // Painting must return to normal, or the line drawn next would clear pixels too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(120, 110, 96), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(margin - 1, margin - 1, kW - 2 * margin + 2, kH - 2 * margin + 2));
    p.end();
    return from_qimage(img);
}

// Two gilded lines, a broad one outside and a fine one inside.
Bitmap double_line()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The 5-pixel gold stroke drawn next covers the middle of this 8-pixel dark one, leaving a
    // dark rim 1.5 pixels wide on each side.
    p.setPen(QPen(QColor(70, 50, 20), 8));
    p.drawRect(QRectF(16, 16, kW - 32, kH - 32));
    p.setPen(QPen(QColor(212, 175, 55), 5));
    p.drawRect(QRectF(16, 16, kW - 32, kH - 32));
    p.setPen(QPen(QColor(212, 175, 55), 2));
    p.drawRect(QRectF(30, 30, kW - 60, kH - 60));
    p.end();
    return from_qimage(img);
}

// Scrolled ornaments in the four corners joined by a fine line.
Bitmap corner_ornament()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(205, 165, 60), dark(60, 40, 15);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 2));
    p.drawRect(QRectF(22, 22, kW - 44, kH - 44));

    QPainterPath curl;  // one corner, drawn for the top-left and mirrored
    curl.moveTo(10, 90);
    curl.cubicTo(10, 40, 40, 10, 90, 10);
    curl.moveTo(22, 70);
    curl.cubicTo(30, 40, 45, 30, 70, 22);
    curl.moveTo(90, 10);
    curl.cubicTo(110, 10, 112, 34, 96, 36);
    curl.cubicTo(84, 38, 82, 26, 90, 24);
    curl.moveTo(10, 90);
    curl.cubicTo(10, 110, 34, 112, 36, 96);
    curl.cubicTo(38, 84, 26, 82, 24, 90);
    QPainterPath leaf;
    leaf.moveTo(30, 30);
    leaf.cubicTo(52, 34, 58, 52, 50, 58);
    leaf.cubicTo(40, 54, 32, 44, 30, 30);

    for (int corner = 0; corner < 4; ++corner) {
        // save and restore keep each corner's mirroring from adding to the next.
        p.save();
        // Bit 0 maps x to kW - x and bit 1 maps y to kH - y, so corners 0 to 3 land at top-left,
        // top-right, bottom-left and bottom-right.
        if (corner & 1) {
            p.translate(kW, 0);
            p.scale(-1, 1);
        }
        if (corner & 2) {
            p.translate(0, kH);
            p.scale(1, -1);
        }
        p.setBrush(Qt::NoBrush);
        // The dark 6-pixel stroke under the 3.5-pixel gold one leaves a dark outline 1.25 pixels
        // wide on each side.
        p.setPen(QPen(dark, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curl);
        p.setPen(QPen(gold, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curl);
        p.setPen(QPen(dark, 1.5));
        p.setBrush(gold);
        p.drawPath(leaf);
        p.drawEllipse(QPointF(22, 22), 6, 6);
        p.restore();
    }
    p.end();
    return from_qimage(img);
}

}  // namespace

const std::vector<FrameArt>& bundled_frames()
{
    // These names become the .zeb file names that make_frames writes, in this order.
    static const std::vector<FrameArt> frames = {
        {"wood-moulding", wood_moulding},   {"film-strip", film_strip}, {"rounded-vignette", rounded_vignette},
        {"stamp-edge", stamp_edge},         {"double-line", double_line}, {"corner-ornament", corner_ornament},
    };
    return frames;
}

}  // namespace lumtrex
