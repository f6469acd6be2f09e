/*
 * Paints the sample watermark and its mask onto black 369 x 198 RGB32 images with antialiased
 * QPainter calls. Each image is then turned into a 24-bit Bitmap through from_qimage and to_24.
 * Both pictures take their outline from badge_path, so the mask's grey rings line up with the
 * logo's badge.
 */
#include "assets/sample_pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace lumtrex {

namespace {

const QRectF kBadge(20, 24, 329, 150);
constexpr double kBadgeRadius = 40;

QPainterPath badge_path(double grow)
{
    QPainterPath p;
    // grow moves every side outward and enlarges the corner radius by the same amount, so the
    // outlines stay concentric; grow 3 gives radius 43.
    p.addRoundedRect(kBadge.adjusted(-grow, -grow, grow, grow), kBadgeRadius + grow, kBadgeRadius + grow);
    return p;
}

void draw_lens(QPainter& p, QPointF c, double r)
{
    QRadialGradient rim(c, r);
    rim.setColorAt(0.80, QColor(90, 96, 104));
    rim.setColorAt(0.90, QColor(220, 224, 230));
    rim.setColorAt(1.00, QColor(120, 126, 134));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(c, r, r);
    QRadialGradient glass(c + QPointF(-r * 0.25, -r * 0.25), r * 0.8);
    glass.setColorAt(0.0, QColor(70, 130, 200));
    glass.setColorAt(0.6, QColor(20, 40, 90));
    glass.setColorAt(1.0, QColor(5, 10, 30));
    p.setBrush(glass);
    p.drawEllipse(c, r * 0.78, r * 0.78);
    p.setBrush(QColor(255, 255, 255, 200));
    // A small, mostly opaque white ellipse up and to the left of the centre serves as the glass's
    // highlight.
    p.drawEllipse(c + QPointF(-r * 0.3, -r * 0.32), r * 0.16, r * 0.1);
}

// Three slanted rays to the right of the lens.
void draw_rays(QPainter& p)
{
    const QColor colours[3] = {QColor(255, 120, 40), QColor(255, 210, 40), QColor(230, 40, 60)};
    for (int i = 0; i < 3; ++i) {
        const double y = 58 + i * 30;
        const QPolygonF ray({QPointF(180, y), QPointF(322 - i * 14, y), QPointF(310 - i * 14, y + 20),
                             QPointF(172, y + 20)});
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawPolygon(ray);
    }
}

Bitmap from_image(const QImage& img) { return to_24(from_qimage(img)); }

}  // namespace

Bitmap sample_logo()
{
    QImage img(kSampleLogoWidth, kSampleLogoHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(kBadge.topLeft(), kBadge.bottomLeft());
        fill.setColorAt(0, QColor(20, 90, 100));
        fill.setColorAt(1, QColor(10, 30, 70));
        p.setPen(QPen(QColor(230, 190, 80), 6));
        p.setBrush(fill);
        p.drawPath(badge_path(0));
        draw_lens(p, QPointF(99, 99), 58);
        draw_rays(p);
    }
    return from_image(img);
}

Bitmap sample_mask()
{
    QImage img(kSampleLogoWidth, kSampleLogoHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Rings of rising grey towards the badge give it a soft edge.
        const int steps = 8;
        // Rings are drawn from the largest inward: i = 0 grows by 15 with grey 28, and i = 8 grows
        // by 3 with grey 255, half the width of the logo's 6-pixel outline pen. Each smaller ring
        // covers the middle of the ones before it.
        for (int i = 0; i <= steps; ++i) {
            const int g = 255 * (i + 1) / (steps + 1);
            p.setBrush(QColor(g, g, g));
            p.drawPath(badge_path(3.0 + (steps - i) * 1.5));
        }
    }
    return from_image(img);
}

}  // namespace lumtrex
