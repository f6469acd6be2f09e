/*
 * Shows a fixed-size dialog that paints the product name filled with a moving colour gradient. A
 * timer redraws it, running only while the dialog is visible, and a mouse press closes it.
 */
#include "ui/about/about_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lumtrex {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("软件信息--点击退出"));
    setFixedSize(360, 200);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Ticks of 40 ms that each advance 4 degrees make a full cycle of 90 ticks, or 3.6
        // seconds.
        phase_ = (phase_ + 4) % 360;
        update();
    });
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(24, 32, 64));
    bg.setColorAt(1, QColor(8, 10, 24));
    p.fillRect(rect(), bg);

    // The name is filled with a band of colour that travels across it.
    QFont f(font());
    f.setPixelSize(48);
    f.setBold(true);
    QPainterPath name;
    name.addText(0, 0, f, QStringLiteral("Lumtrex"));
    const QRectF nb = name.boundingRect();
    // addText puts the baseline at y 0, so subtracting nb.left centres the ink horizontally and
    // the baseline lands at y 100.
    name.translate((width() - nb.width()) / 2 - nb.left(), 100);
    const qreal shift = width() * (phase_ / 360.0);
    // The gradient spans one window width and ends at shift, and repeat spread tiles it: at phase
    // 90 in a 360-wide box, one period runs from -270 to 90 and the next from 90 to 450.
    QLinearGradient sweep(shift - width(), 0, shift, 0);
    sweep.setSpread(QGradient::RepeatSpread);
    sweep.setColorAt(0.0, QColor::fromHsv(phase_, 160, 255));
    sweep.setColorAt(0.5, QColor(255, 255, 255));
    sweep.setColorAt(1.0, QColor::fromHsv((phase_ + 120) % 360, 160, 255));
    p.fillPath(name, sweep);

    QFont small(font());
    small.setPixelSize(16);
    p.setFont(small);
    p.setPen(QColor(200, 210, 240));
    p.drawText(QRect(0, 120, width(), 30), Qt::AlignCenter, QStringLiteral("v1.35"));
    p.drawText(QRect(0, 150, width(), 30), Qt::AlignCenter, QStringLiteral("批量图像编辑、改名与转换"));
}

void AboutBox::mousePressEvent(QMouseEvent*) { accept(); }

void AboutBox::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    timer_.start();
}

void AboutBox::hideEvent(QHideEvent* e)
{
    timer_.stop();
    QDialog::hideEvent(e);
}

}  // namespace lumtrex
