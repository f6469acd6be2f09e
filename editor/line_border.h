// The line border: up to 1000 one-pixel rings whose colours run through a
// three-colour gradient, optionally around a margin that enlarges the picture.
#pragma once

#include "editor/editor_settings.h"
#include "imaging/pixels/bitmap.h"

#include <vector>

namespace lumtrex {

// Thickness as the render takes it: the typed number (8 when unreadable)
// limited to 1..1000.
int border_thickness(const QString& text);
// Margin as the render takes it: the typed number (0 when unreadable); a
// margin above 1000 or below -1000 counts as 0.
int border_margin(const QString& text);

// One colour per ring, index 0 the outermost. For t >= 4 the first t div 2
// rings run from c1 towards c2 and the rest from c2 towards c3, the steps
// added up in doubles and each channel rounded (nearest, halves to even); for
// t < 4 the rings are c1, c2, c3, the first t of them.
std::vector<Rgb> ring_colours(int t, Rgb c1, Rgb c2, Rgb c3);

// The border step of the render. A positive margin m makes the picture
// (W + 2m) x (H + 2m), 24 bits, the band in the background colour, and the
// rings start at the new edge; otherwise the rings start |m| pixels inside the
// edge. Ring i outlines (n + i, n + i) .. (W - n - i - 1, H - n - i - 1); rings
// that no longer fit inside the picture are left out.
void draw_line_border(Bitmap& work, const BorderSettings& s);

}  // namespace lumtrex
