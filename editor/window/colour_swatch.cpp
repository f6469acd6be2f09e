/*
 * Draws a fixed-size filled square with a black outline; a left release inside it asks Prompt for
 * a colour. An accepted colour repaints the swatch and emits colourChanged, while set_colour
 * repaints without emitting. Every swatch starts the dialog from one file-wide last colour.
 */
#include "editor/window/colour_swatch.h"

#include "imaging/prompt.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumtrex {

namespace {
// The dialog starts from the last colour it returned.
QColor last_colour = Qt::white;
}  // namespace

ColourSwatch::ColourSwatch(const char* name, Rgb colour, Prompt& prompt, QWidget* parent)
    : QFrame(parent), colour_(colour), prompt_(prompt)
{
    setObjectName(QLatin1String(name));
    setFixedSize(22, 18);
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::set_colour(Rgb c)
{
    colour_ = c;
    update();
}

void ColourSwatch::choose()
{
    if (const auto c = prompt_.choose_colour(last_colour)) {
        last_colour = *c;
        set_colour(Rgb{std::uint8_t(c->red()), std::uint8_t(c->green()), std::uint8_t(c->blue())});
        emit colourChanged(colour_);
    }
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(colour_.r, colour_.g, colour_.b));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* e)
{
    // The release must land inside the square, so dragging off before letting go chooses nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        choose();
}

}  // namespace lumtrex
