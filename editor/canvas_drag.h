// What a mouse drag on the editor's preview does to the settings: which crop
// line a position hits or holds, whether it lies inside the crop rectangle,
// and the new field values of one drag step. Pure arithmetic on picture
// coordinates; the window reads and writes its fields and renders.
#pragma once

#include <QString>

namespace lumtrex {

// The crop lines in picture pixels, unrounded.
struct CropLines {
    double left = 0, top = 0, right = 0, bottom = 0;
};
// Percent fields: the lines at those percentages of the rendered size.
CropLines percent_crop_lines(double left, double top, double right, double bottom, int wr, int hr);

enum class CropLine { None, Left, Right, Top, Bottom };

// The lines already held by the mouse; a held line is taken wherever the mouse is.
struct HeldLines {
    bool left = false, right = false, top = false, bottom = false;
    void clear() { left = right = top = bottom = false; }
    void hold(CropLine l);
};

// Half the width of a crop line's band, in picture pixels, where the picture
// is shown at least at its own size.
inline constexpr double kCropBand = 6;
// The least half width of the band on screen, in canvas pixels: a large
// picture fitted into the canvas still gives the mouse this much room.
inline constexpr double kCropBandScreen = 5;
// The half width of the band in picture pixels at a display scale (canvas
// pixels per picture pixel): 6, or more where 6 picture pixels would be
// narrower on screen than kCropBandScreen.
double crop_band(double scale);

// The first line, in the order left, right, top, bottom, that the picture
// position (mx, my) hits or that is held. A line is hit within its band
// (strictly; band_x across the left and right lines, band_y across the top
// and bottom ones) and more than a band away from both of its ends, so the
// corners belong to no line.
CropLine crop_line_at(const CropLines& lines, double mx, double my, const HeldLines& held,
                      double band_x = kCropBand, double band_y = kCropBand);
// Strictly inside the rectangle.
bool inside_crop(const CropLines& lines, double mx, double my);

// A movement of d canvas pixels as a change of a percent field of a picture
// side of `extent` pixels: old + d / scale / extent x 100.
double percent_step(double old, int d, double scale, int extent);
// A pixel field moved with a single line: Round(old + d / scale).
int pixel_step(int old, int d, double scale);
// A pixel field moved with the whole rectangle: old + d / scale limited to
// 0..extent - 1, then rounded.
int box_pixel_step(int old, int d, double scale, int extent);

// A percent field as the mouse code reads it: 50 when it holds no number.
double percent_field(const QString& text);

// The drawing options' texts as their edits check them on every change (a
// text that fails is replaced by "1"). "线粗细：" must be a whole number of at
// least 1.
bool line_width_text_ok(const QString& text);
// "箭头角度：" and "箭头长度：" must be a whole number other than 0.
bool arrow_text_ok(const QString& text);
// An option's value as the tools read it at a press: the whole number, or
// `fallback` when the text is none.
int option_value(const QString& text, int fallback);

}  // namespace lumtrex
