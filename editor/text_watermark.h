// The text watermark: lines of text in a font of free width, height and
// rotation, horizontal or one character under the other, with a shadow or a
// glow that can be softened, over a transparent or coloured background, at an
// opacity.
//
// It never draws straight onto the picture: it paints a colour layer and a
// grey mask (white where the watermark is fully present, black where it is
// absent) and blends the colour layer through the mask with color_mask.
#pragma once

#include "editor/date_stamp.h"
#include "editor/editor_settings.h"
#include "editor/shape_geometry.h"
#include "editor/text_font.h"
#include "imaging/pixels/bitmap.h"

#include <vector>

namespace lumtrex {

// The watermark font: height "高度:" (cell height, 35 when unreadable), average
// width "宽度:" (35), escapement = rotation x 10 (tenths of a degree), the
// three style boxes.
LogicalFont text_watermark_font(const TextWatermarkSettings& s);

// One piece of text a drawing pass puts down, with the top-left corner of its cell.
struct PlacedText {
    QString text;
    int x = 0, y = 0;
};
// Where a pass draws, starting at (x0, y0): horizontal text draws each line
// whole and then moves on by `line_step` to the right when the escapement is
// beyond 45 degrees either way (|e| > 450), else downwards; vertical text draws
// the characters of a line one under the other, `line_step` apart, and starts
// the next line at the same top, 2 x `char_width` to the right.
std::vector<PlacedText> watermark_layout(const QStringList& lines, int x0, int y0, int line_step, int escapement,
                                         bool vertical, int char_width);

// The offsets at which the glow draws the text: level 1 the four neighbours
// (left, up, down, right); level g >= 2 every point of the outline of the
// square of half-width g - 1; level 0 or less none.
std::vector<IPoint> glow_offsets(int level);

// Highest glow level and number of softening passes the render carries out:
// larger typed values are carried out as these, so that one number cannot
// make a render run for minutes (level g draws the text 8 (g - 1) times, each
// softening pass sweeps the whole picture).
inline constexpr int kMaxGlowLevel = 100;
inline constexpr int kMaxSpreadPasses = 100;

// Draws the watermark onto `work` (24 or 32 bits). Returns the size of the
// first line in the watermark font, unrotated.
StampSize draw_text_watermark(Bitmap& work, const TextWatermarkSettings& s);

}  // namespace lumtrex
