// The picture watermark: a small picture (the logo) laid over the picture at a
// chosen place and scale in one of five blend modes, and the loading of the
// logo and of its mask.
#pragma once

#include "editor/editor_settings.h"
#include "imaging/pixels/bitmap.h"

#include <QString>

#include <optional>

namespace lumtrex {

// What loading a watermark file gives: the logo at 24 bits and, when the file
// has an alpha channel, that channel as a grey 24-bit mask (opaque = white).
struct LogoFile {
    Bitmap logo;
    std::optional<Bitmap> alpha_mask;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty() && !logo.empty(); }
};
// Reads a watermark picture with the general reader (every picture format the
// program reads). A picture of width 0 or a file that cannot be read gives an
// error; the caller then keeps its previous pictures.
LogoFile load_logo_file(const QString& path);
// Reads a mask picture with the picture-type readers; 24 bits; empty on failure.
Bitmap load_mask_file(const QString& path);
// The alpha channel of a 32-bit picture as a grey 24-bit picture.
Bitmap alpha_as_grey(const Bitmap& pic);

// The scale factors: the typed numbers (0 when unreadable), 0 counting as 1.
double logo_scale(const QString& text, const NumberRule& rule);

// A copy of `src` stretched to w x h without filtering (pixels repeated or
// dropped); 24 bits. Empty when a side is below 1.
Bitmap stretch_nearest(const Bitmap& src, int w, int h);

// Draws `logo` with its top-left pixel at (x, y), leaving out every pixel of
// the colour of the logo's own top-left pixel ("左上角透明").
void draw_keyed(const Bitmap& logo, Bitmap& work, int x, int y);

// The watermark step of the render: at (round(W * logo_x), round(H * logo_y)),
// the logo resampled with a box filter when a scale is not 1, blended by the
// mode at the opacity (100 when unreadable). An empty logo draws nothing.
void draw_picture_watermark(Bitmap& work, const PictureWatermarkSettings& s, const Bitmap& logo,
                            const Bitmap& mask);

}  // namespace lumtrex
