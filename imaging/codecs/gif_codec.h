// Single-picture GIF reading and writing through giflib. Animation lives in gif_anim.h.
#pragma once

#include "imaging/codecs/image_result.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>

namespace lumtrex {

// The GIF's first frame drawn into an 8-bit bitmap of the logical screen's size with
// that frame's colour table (local, else global). Pixels it does not cover, and its
// transparent pixels, are white: white is added to the table when it has room and
// lacks it, else the nearest entry stands for it. A frame reaching past the logical
// screen enlarges the bitmap instead of being cut. Damaged data gives an error.
ImageResult decode_gif_first_frame(const QByteArray& file);
// The first frame drawn on a 24-bit white canvas: uncovered and transparent
// pixels are white even when the colour table is full and holds no white.
ImageResult decode_gif_first_frame_24(const QByteArray& file);

// Whether `bytes_left` bytes of LZW data can hold `pixels` pixels.
bool gif_size_plausible(double pixels, qsizetype bytes_left);
// Whether a file of `file_bytes` can stand for a logical screen of this size: any
// screen up to kGifFreeScreenPixels, a larger one only as far as its data could
// fill it.
constexpr long long kGifFreeScreenPixels = 1LL << 26;
bool gif_screen_plausible(int width, int height, qsizetype file_bytes);
// Number of frames in a GIF file, counted without decoding pixels: the complete
// frames before any damage (0 when the file cannot be read at all).
int gif_frame_count(const QByteArray& file);
// A still GIF of the picture reduced with the option's palette and Floyd-Steinberg
// diffusion (every option). False on failure.
bool encode_gif_still(const Bitmap& bmp, GifPalette option, QByteArray& out);

}  // namespace lumtrex
