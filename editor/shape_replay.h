// Drawing the shape list onto a picture, as every render does before any effect.
#pragma once

#include "editor/shape_list.h"
#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// Draws the records of `list` onto `work` (24 or 32 bits; other formats are
// left alone) in list order with solid, unsmoothed pens: pen and line strokes
// (each segment without its end pixel), ellipses and rounded rectangles
// (filled in the line colour when solid), arrows, and eraser strokes, which copy
// 2N x 2N squares of `source` (the unedited picture, at the same place) back
// into `work`. Everything is clipped to the picture; a record without its end
// point draws nothing.
void replay_shapes(Bitmap& work, const Bitmap& source, const ShapeList& list);

}  // namespace lumtrex
