// A colour swatch: a small filled square; releasing the mouse on it asks for a
// new colour through the shared colour dialog.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QFrame>

namespace lumtrex {

class Prompt;

class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    ColourSwatch(const char* name, Rgb colour, Prompt& prompt, QWidget* parent = nullptr);
    Rgb colour() const { return colour_; }
    void set_colour(Rgb c);
    // Shows the colour dialog and takes its answer (what a click does).
    void choose();

signals:
    void colourChanged(lumtrex::Rgb c);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Rgb colour_;
    Prompt& prompt_;
};

}  // namespace lumtrex
