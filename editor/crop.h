// The crop: its rectangle (by percent of the picture or by pixels), the
// darkened overlay the preview shows, and the cut itself when a picture is saved.
#pragma once

#include "editor/editor_settings.h"
#include "imaging/pixels/bitmap.h"

#include <QString>

namespace lumtrex {

// The kept area is columns left..right - 1 and rows top..bottom - 1.
struct CropRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const CropRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The rectangle for a W x H picture: percent mode round(W * left / 100) and so
// on (nearest, halves to even); pixel mode the four typed numbers (0 when
// unreadable). Not limited to the picture.
CropRect crop_rect(const CropSettings& s, int width, int height);

// The rectangle limited to a W x H picture.
CropRect clip_crop(const CropRect& r, int width, int height);

// Cuts `work` down to the rectangle, limited to the picture, keeping its pixel
// format (and palette). False, and `work` unchanged, when nothing of the
// picture would remain (a rectangle outside the picture, inverted or empty).
bool crop_apply(Bitmap& work, const CropRect& r);

// The overlay: outside the rectangle every channel drops by 136 (80 percent of
// 170, subtracted with color_add), and a white dotted outline is drawn one
// pixel outside the kept area, so a cropped result shows none of it.
void crop_overlay(Bitmap& work, const CropRect& r);

// The pixel fields when the editor opens on a W x H picture: each that reads
// "0", is no number or lies beyond the picture is set to 20 % (left, top) or
// 80 % (right, bottom) of the picture's size.
void fit_pixel_crop(CropSettings& s, int width, int height);
// The default pixel rectangle of a W x H picture: all four fields at 20 % and
// 80 % of its size, as fit_pixel_crop sets them.
void default_pixel_crop(CropSettings& s, int width, int height);
// True when the pixel fields hold exactly that default rectangle.
bool is_default_pixel_crop(const CropSettings& s, int width, int height);

// The pixel fields under "约束比例" (keep the ratio height / width): when one
// edge changes, its partner follows. Left sets top := bottom - round(|ratio| x
// width), at least 0; top sets left := right - round(height / |ratio|), at
// least 0; right sets bottom := top + round(|ratio| x width), at most H - 1;
// bottom sets right := left + round(height / |ratio|), at most W - 1. A ratio
// of 0 leaves the partner alone.
enum class CropEdge { Left, Top, Right, Bottom };
CropRect constrain_crop(CropRect r, CropEdge changed, double ratio, int width, int height);

// height / width of a pixel rectangle, or its width when that is 0 or less.
double crop_ratio_of(const CropRect& r);

// The size line under the pixel fields: "[尺寸:" w "*" h "]", followed when the
// width is above 0 by " 比例1:" and the ratio written "0.###".
QString crop_size_text(const CropRect& r, double ratio);

}  // namespace lumtrex
