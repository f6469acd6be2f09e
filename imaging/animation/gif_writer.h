// The animated GIF writer shared by every tool that makes an animation: an output
// GIF set up with a palette option, frames appended one by one, one write at the end.
//
// The file is GIF89a without a global colour table; each frame has, in order,
// the looping extension ("NETSCAPE2.0", loop count 0, first frame only), a graphic
// control extension, the image descriptor and a local colour table. The logical
// screen is as large as the largest right and bottom edges of the frames.
#pragma once

#include "imaging/animation/gif_anim.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

class GifWriter {
public:
    explicit GifWriter(GifPalette option = GifPalette::Adaptive) : option_(option) {}
    GifPalette option() const { return option_; }

    // Appends `picture` (raised to 24 bits when it has another format) as a frame
    // at 0,0, reduced to its own palette by the option: octree or system palette
    // with nearest-colour mapping, or the web palette with Floyd-Steinberg
    // diffusion. The first frame gets the looping extension (loop count 0). The
    // frame gets `control` as its graphic control data, transparency excepted:
    // when `opaque` is given (8 bits, 0 = see-through), the pixels where it is 0
    // become one transparent entry of the frame's table, otherwise the frame has no
    // transparency. Returns the frame's index, or -1 for an empty picture or when
    // memory runs out.
    int add_frame(const Bitmap& picture, const GifControl& control, const Bitmap* opaque = nullptr);

    const GifAnimation& animation() const { return anim_; }
    GifAnimation& animation() { return anim_; }
    int frame_count() const { return int(anim_.frames.size()); }

    // The whole file. False (with a reason) when there is no frame or giflib fails.
    bool encode(QByteArray& out, QString* error = nullptr) const;

private:
    GifPalette option_;
    GifAnimation anim_;
};

// add_gif_frame: appends `picture` with a graphic control extension of disposal 0,
// no transparency and the low 16 bits of `delay` (hundredths of a second).
// Returns the frame's index (-1 on failure).
int add_gif_frame(GifWriter& gif, const Bitmap& picture, int delay);

// The delay an animation prompt's text gives: its integer value, 60 when it is no integer.
int gif_delay_from_text(const QString& text);

// Writes an animation as a GIF89a file: screen = largest frame edges, the global
// table when the animation has one, per frame its looping extension (first frame,
// when loop_count is set), its graphic control extension, descriptor, local table
// (when it has its own) and LZW data. Tables are padded with black to a power of two.
bool encode_gif_animation(const GifAnimation& anim, QByteArray& out, QString* error = nullptr);

// The finishing step the movie-stills tool runs after its last frame:
// 1. one global colour table for all frames: the colours ordered by how many
//    pixels use them, the 256 most used kept (255 and a black transparent entry
//    when any frame uses transparency), each dropped colour mapped to the first
//    kept colour with the closest red + green + blue sum; local tables removed;
// 2. from the last frame back to the second, pixels equal to the pixel at the same
//    place in the frame before (the nearest earlier frame whose disposal is not 3;
//    nothing when its disposal is 2) become transparent, when the frame has or can
//    get a transparent entry;
// 3. from the last frame back, frames with transparency are cut to the rectangle
//    of their visible pixels; a frame left empty is removed and its delay added to
//    the frame before it (at most 65,535). An empty first frame is kept as one
//    transparent pixel, so that the animation keeps its start and its loop.
void finish_movie_gif(GifAnimation& anim);

}  // namespace lumtrex
