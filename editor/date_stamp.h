// The date stamp: the lines of the stamp text drawn over the picture, with an
// optional shadow, an opaque or transparent text background, and an optional
// semi-transparent blend.
#pragma once

#include "editor/editor_settings.h"
#include "editor/text_font.h"
#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// Width and height of the first line of a stamp in its font (for the
// nine-position grid).
struct StampSize {
    int width = 0;
    int height = 0;
    bool operator==(const StampSize& o) const { return width == o.width && height == o.height; }
};

// The stamp font: the face, the size in points (35 when unreadable) and the
// three style boxes.
LogicalFont date_stamp_font(const DateStampSettings& s);

// Draws the stamp onto `work` (24 or 32 bits). Each line is drawn at
// (round(W * x), round(H * y)) and one line height below the line before; the
// shadow first, offset by date_shadow, in (1, 1, 1). With "文字透明" the
// stamp is drawn onto a black layer that is mixed into the picture with
// text_mix at the weight (50 when unreadable), so pure black letters leave the
// picture as it is. Returns the size of the first line.
StampSize draw_date_stamp(Bitmap& work, const DateStampSettings& s);

// The first line's size in a font: its advance width and the cell height.
StampSize first_line_size(const TextFont& font, const QString& text);

// Round(extent * fraction), held inside the int range: where a fraction of
// the picture size puts a stamp or a watermark.
int place(int extent, double fraction);

}  // namespace lumtrex
