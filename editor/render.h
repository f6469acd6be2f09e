// uppic: the render of one picture. It starts again from the unedited source
// every time and applies, in a fixed order, every effect its settings enable.
// Nothing is kept from one render to the next.
#pragma once

#include "editor/date_stamp.h"
#include "editor/editor_settings.h"
#include "editor/pattern_frame.h"
#include "editor/shape_list.h"
#include "imaging/pixels/bitmap.h"

#include <optional>

namespace lumtrex {

// The pictures the editor holds besides the one it renders.
struct EditorPictures {
    Bitmap logo;           // logo_bmp, the watermark (24 bits)
    Bitmap mask;           // mask_bmp, its mask (24 bits; only its brightness counts)
    FramePictures frame;   // the chosen pattern frame
};

struct RenderResult {
    Bitmap picture;        // work_bmp
    int pixel_bytes = 0;   // bytes per pixel of `picture` (0 for 1- and 4-bit pictures)
    int pic_bits = 0;      // the depth to save at: the one the source was loaded with
    // The first line's size of the date stamp or the text watermark, when the
    // active tab is that one's and it was drawn; otherwise the previous size stays.
    std::optional<StampSize> stamp;
};

// The steps, in the order they run.
enum class RenderStep {
    Shapes, DateStamp, TextWatermark, PictureWatermark, Brightness, Contrast, Saturation, ColourBalance, Gamma,
    Negative, Grey, Sharpen, SoftFocus, Blur, LineBorder, PatternFrame, CropOverlay,
};
// The steps that `s` enables, in order (a stamp with empty text is not drawn).
std::vector<RenderStep> enabled_steps(const EditorSettings& s);

// The render in two halves, split after the steps that draw onto the picture
// (shapes, date stamp, text watermark, picture watermark): uppic gives the
// same picture as uppic_finish(uppic_drawn(...)). The first half does not
// read the colour, crop or border settings, so its result can be kept while
// only those change (a slider of the colour page being dragged).
struct DrawnStage {
    Bitmap work;            // the picture after the drawing steps
    int pic_bits = 0;       // its depth so far (raised to 24 by a step that drew)
    std::optional<StampSize> stamp;
};
DrawnStage uppic_drawn(const Bitmap& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                       const EditorPictures& pictures, EditorTab active_tab);
// The second half on `stage` (consumed); `source_pic_bits` is the depth the
// source was loaded with, the result's pic_bits.
RenderResult uppic_finish(DrawnStage stage, int source_pic_bits, const EditorSettings& s,
                          const EditorPictures& pictures);
// True when the first half reads the same settings in `a` and `b`.
bool same_drawn_settings(const EditorSettings& a, const EditorSettings& b);

// Renders `source` (loaded at depth `pic_bits`). Steps that work on pixels
// first raise a picture below 24 bits to 24 bits; the result's pic_bits is
// still the source's, so a save writes the depth the picture was loaded with.
RenderResult uppic(const Bitmap& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab);
// The same render of a source that is not needed afterwards (a batch run): the
// source itself becomes the picture worked on, so no second copy of it is
// held, unless drawn shapes need to read the unedited source.
RenderResult uppic(Bitmap&& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab);

}  // namespace lumtrex
