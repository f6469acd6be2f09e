// Colour adjustments of the editor: brightness, contrast, saturation, colour
// balance, gamma, negative and grey.
//
// Each works in place on the blue, green and red bytes of a 24- or 32-bit
// picture (the fourth byte of a 32-bit pixel is neither read nor changed).
// Every one except pic_negative first raises a picture below 24 bits to 24 bits
// (see depth_rule.h for the matching pic_bits bookkeeping). Empty pictures are
// left alone. clamp(v) below means min(255, max(0, v)); round means nearest,
// halves to even; div truncates toward zero.
#pragma once

#include "imaging/pixels/bitmap.h"

namespace lumtrex {

// Brightness: every channel c := clamp(c + v). The editor's range is -100..100.
void pic_light(Bitmap& pic, int v);

// Contrast around the mean, v in -100..100 (values outside are held at the
// ends). k := v + 100, squared and divided by 100 when above 100. The region
// is columns min(x1, x2)..max(x1, x2) and rows min(y1, y2)..max(y1, y2), or
// the whole picture when x1 = x2 or y1 = y2, and never includes the top row or
// the left column. Each channel's mean m over the region (64-bit sum div pixel
// count) gives c := clamp(m + k * (c - m) div 100).
void pic_contrast(Bitmap& pic, int v, int x1, int y1, int x2, int y2);

// Saturation, v in -255..255 (values outside are held at the ends): with
// T[i] = (i * (v + 255)) >> 8 and s = blue + green + red, each channel
// c := clamp(s div 3 - T[s div 3] + T[c]). -255 gives grey, 0 keeps the picture.
void pic_saturation(Bitmap& pic, int v);

// Colour balance: blue := clamp(blue + b), green := clamp(green + g),
// red := clamp(red + r).
void pic_rgb(Bitmap& pic, int blue, int green, int red);

// Gamma 0.45: every channel c := clamp(round(255 * (c / 256)^0.45)).
void pic_gm(Bitmap& pic);

// Negative: every colour channel c := 255 - c, at the picture's own depth. A
// 15- or 16-bit pixel has each of its fields inverted; an indexed picture has
// its palette inverted (its indices stay).
void pic_negative(Bitmap& pic);

// Grey: y := round(0.299 red + 0.587 green + 0.114 blue) into all three
// channels. The weights are exact thousandths, so the sum is formed exactly in
// integers and only a true half rounds to even.
void pic_nocolor(Bitmap& pic);

}  // namespace lumtrex
