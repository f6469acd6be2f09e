/*
 * Keeps a 32-bit image of the last picture given and paints it fitted inside the box over the
 * window colour. When the picture is empty, only the background is painted.
 */
#include "editor/window/picture_box.h"

#include "editor/view_mapping.h"
#include "imaging/pixels/bitmap.h"

#include <QPainter>

namespace lumtrex {

PictureBox::PictureBox(const char* name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setMinimumSize(120, 66);
}

void PictureBox::set_picture(const Bitmap& pic)
{
    // An empty bitmap clears the picture; any other is brought to 24 bits, wrapped as a QImage and
    // converted to RGB32 for painting.
    image_ = pic.empty() ? QImage() : to_24(pic).wrap().convertToFormat(QImage::Format_RGB32);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (image_.isNull())
        return;
    // Fitted with its aspect ratio kept, touching two opposite edges.
    const ViewRect r = fit_rect(image_.width(), image_.height(), width(), height());
    p.drawImage(QRect(r.left, r.top, r.width(), r.height()), image_);
}

}  // namespace lumtrex
