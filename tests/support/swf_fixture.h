// Tiny uncompressed Flash movies for the tests: frame k shows one filled
// rectangle of colour swf_colour(k) in the place swf_rect(k, ...), on white.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

namespace lumtrex::test {

// The colour of frame k: a distinct hue for each of the first 360 frames.
QColor swf_colour(int k);
// Where frame k's rectangle lies in a movie of width x height pixels: one cell of
// an 8 x 8 grid, cell k modulo 64, row by row.
QRect swf_rect(int k, int width, int height);
// A movie ("FWS", version 6) of `frames` frames at `fps` frames per second.
QByteArray make_swf(int frames, int width = 160, int height = 120, int fps = 24);
// The same movie whose frame `loop_frame` runs a script that never ends.
QByteArray make_looping_swf(int frames, int loop_frame, int width = 160, int height = 120, int fps = 24);

}  // namespace lumtrex::test
