// The quick render the preview shows while a control is being dragged: the
// source reduced to the size the canvas shows it at, rendered with every
// measure in picture pixels scaled alike, so that it looks like the exact
// render shown at that size and costs a fraction of it. The exact render
// (uppic on the whole picture) replaces it when the drag ends.
#pragma once

#include "editor/render.h"

#include <QImage>

namespace lumtrex {

// The scale at which a W x H picture is rendered for a canvas of cw x ch:
// the picture fitted into the canvas, never enlarged (1 for a picture that fits).
double preview_scale(int width, int height, int canvas_width, int canvas_height);

// The source reduced by `scale` (box filter), 24 bits per pixel; a copy at
// 24 bits when scale is 1.
Bitmap reduce_for_preview(const Bitmap& source, double scale);

// The settings with every number in picture pixels multiplied by `scale`:
// font sizes, line spacing, shadow and glow widths, the watermark picture's
// scale, the pixel crop, the border's thickness and margin, the frame's
// offset. Texts that read as no number stay as they are (the render's
// fallback applies). Fractions, percentages, colours and strengths stay.
EditorSettings scale_settings(const EditorSettings& s, double scale);
// The drawn shapes with their points, pen widths, arrow lengths and corner
// sizes multiplied by `scale`.
ShapeList scale_shapes(const ShapeList& shapes, double scale);

// uppic of a source reduced by `scale` (reduce_for_preview) with the settings
// and shapes scaled alike.
RenderResult uppic_preview(const Bitmap& reduced, double scale, const EditorSettings& s, const ShapeList& shapes,
                           const EditorPictures& pictures, EditorTab active_tab);

// A rendered picture as the canvas paints it: an opaque 32-bit QImage
// (Format_RGB32) of its own, made in one pass over the rows. (Qt's own
// conversion from 24 bits takes about 0.4 s for 12 MP here.)
QImage display_image(const Bitmap& picture);
// The same into `out` (reused when it has the picture's size and no other
// QImage shares its pixels, else made anew): a render after a render then
// writes into memory already mapped instead of fresh pages.
void display_image_into(const Bitmap& picture, QImage& out);

}  // namespace lumtrex
