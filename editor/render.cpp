#include "editor/render.h"

#include "editor/crop.h"
#include "editor/line_border.h"
#include "editor/picture_watermark.h"
#include "editor/shape_replay.h"
#include "editor/text_watermark.h"
#include "imaging/effects/adjust.h"
#include "imaging/effects/blur.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/sharpen.h"

#include <utility>

namespace lumtrex {

namespace {

struct Job {
    Bitmap work;
    int pic_bits;  // follows the raises during the render
    const Bitmap& source;
    const EditorSettings& s;
    const ShapeList& shapes;
    const EditorPictures& pictures;
    EditorTab tab;
    std::optional<StampSize> stamp;

    // The depth rule: a picture below 24 bits is raised before a step works on its pixels.
    void raise() { pic_bits = raise_to_24(work, pic_bits); }
};

struct Step {
    RenderStep id;
    bool (*enabled)(const EditorSettings&);
    void (*run)(Job&);
};

// The render order, listed once.
const Step kSteps[] = {
    {RenderStep::Shapes, [](const EditorSettings& s) { return s.drawing.enabled; },
     [](Job& j) {
         if (j.shapes.empty())
             return;
         j.raise();
         replay_shapes(j.work, j.source, j.shapes);
     }},
    {RenderStep::DateStamp, [](const EditorSettings& s) { return s.date.enabled && !s.date.text.isEmpty(); },
     [](Job& j) {
         j.raise();
         const StampSize size = draw_date_stamp(j.work, j.s.date);
         if (j.tab == EditorTab::DateStamp)
             j.stamp = size;
     }},
    {RenderStep::TextWatermark, [](const EditorSettings& s) { return s.text.enabled && !s.text.text.isEmpty(); },
     [](Job& j) {
         j.raise();
         const StampSize size = draw_text_watermark(j.work, j.s.text);
         if (j.tab == EditorTab::TextWatermark)
             j.stamp = size;
     }},
    {RenderStep::PictureWatermark, [](const EditorSettings& s) { return s.logo.enabled; },
     [](Job& j) {
         j.raise();
         draw_picture_watermark(j.work, j.s.logo, j.pictures.logo, j.pictures.mask);
     }},
    {RenderStep::Brightness, [](const EditorSettings& s) { return s.colour.brightness_on; },
     [](Job& j) {
         j.raise();
         pic_light(j.work, read_int(j.s.colour.brightness, kBrightness));
     }},
    {RenderStep::Contrast, [](const EditorSettings& s) { return s.colour.contrast_on; },
     [](Job& j) {
         j.raise();
         pic_contrast(j.work, read_int(j.s.colour.contrast, kContrast), 0, 0, j.work.width() - 1,
                      j.work.height() - 1);
     }},
    {RenderStep::Saturation, [](const EditorSettings& s) { return s.colour.saturation_on; },
     [](Job& j) {
         j.raise();
         pic_saturation(j.work, read_int(j.s.colour.saturation, kSaturation));
     }},
    {RenderStep::ColourBalance, [](const EditorSettings& s) { return s.colour.balance_on; },
     [](Job& j) {
         j.raise();
         const ColourSettings& c = j.s.colour;
         pic_rgb(j.work, read_int(c.balance_blue, kBalanceBlue), read_int(c.balance_green, kBalanceGreen),
                 read_int(c.balance_red, kBalanceRed));
     }},
    {RenderStep::Gamma, [](const EditorSettings& s) { return s.colour.gamma; },
     [](Job& j) {
         j.raise();
         pic_gm(j.work);
     }},
    // The negative works at whatever depth the picture has.
    {RenderStep::Negative, [](const EditorSettings& s) { return s.colour.negative; },
     [](Job& j) { pic_negative(j.work); }},
    {RenderStep::Grey, [](const EditorSettings& s) { return s.colour.grey; },
     [](Job& j) {
         j.raise();
         pic_nocolor(j.work);
     }},
    {RenderStep::Sharpen, [](const EditorSettings& s) { return s.colour.sharpen; },
     [](Job& j) {
         j.raise();
         pic_sharpen(j.work);
     }},
    {RenderStep::SoftFocus, [](const EditorSettings& s) { return s.colour.soft_focus_on; },
     [](Job& j) {
         j.raise();
         soft_focus(j.work, read_int(j.s.colour.soft_focus, kSoftFocus));
     }},
    // The blur leaves the picture at 24 bits whatever it was.
    {RenderStep::Blur, [](const EditorSettings& s) { return s.colour.blur_on; },
     [](Job& j) { blur_passes(j.work, read_int(j.s.colour.blur, kBlurPasses)); }},
    {RenderStep::LineBorder, [](const EditorSettings& s) { return s.border.line_on; },
     [](Job& j) {
         j.raise();
         draw_line_border(j.work, j.s.border);
     }},
    {RenderStep::PatternFrame, [](const EditorSettings& s) { return s.border.frame_on; },
     [](Job& j) {
         j.raise();
         draw_pattern_frame(j.work, j.s.border, j.pictures.frame);
     }},
    {RenderStep::CropOverlay, [](const EditorSettings& s) { return s.crop.enabled; },
     [](Job& j) {
         j.raise();
         crop_overlay(j.work, crop_rect(j.s.crop, j.work.width(), j.work.height()));
     }},
};

}  // namespace

std::vector<RenderStep> enabled_steps(const EditorSettings& s)
{
    std::vector<RenderStep> out;
    for (const Step& step : kSteps)
        if (step.enabled(s))
            out.push_back(step.id);
    return out;
}

namespace {

RenderResult run_steps(Job& job, int pic_bits)
{
    if (!job.work.empty()) {
        for (const Step& step : kSteps) {
            if (!step.enabled(job.s))
                continue;
            step.run(job);
            if (job.work.empty())
                break;  // memory ran out in a step: nothing further can be drawn
        }
    }
    RenderResult r;
    r.picture = std::move(job.work);
    r.pixel_bytes = pixel_bytes(r.picture);
    r.pic_bits = pic_bits;
    r.stamp = job.stamp;
    return r;
}

}  // namespace

RenderResult uppic(const Bitmap& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab)
{
    Job job{source, pic_bits, source, s, shapes, pictures, active_tab, std::nullopt};
    return run_steps(job, pic_bits);
}

RenderResult uppic(Bitmap&& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab)
{
    // Drawn shapes read the unedited source (a mosaic of what was there).
    if (s.drawing.enabled && !shapes.empty())
        return uppic(static_cast<const Bitmap&>(source), pic_bits, s, shapes, pictures, active_tab);
    static const Bitmap kNoSource;
    Job job{std::move(source), pic_bits, kNoSource, s, shapes, pictures, active_tab, std::nullopt};
    return run_steps(job, pic_bits);
}

}  // namespace lumtrex
