/*
 * Renders a picture by walking a fixed table of steps, each with an enable test and a run function
 * acting on one shared Job. run_step_range runs the enabled steps of a half-open range of step ids
 * in table order and stops if the working bitmap becomes empty. uppic runs the whole table.
 * uppic_drawn and uppic_finish split the table at Brightness so that the drawn half can be kept,
 * and same_drawn_settings tells whether it still matches. The depth reported in a result is always
 * the source's, even when steps raised the working copy to 24 bits.
 */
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

// Holds the state every step shares. `work` is the picture being edited, while `source` stays
// unedited so that shapes can read the original pixels.
struct Job {
    Bitmap work;
    int pic_bits;  // follows the raises during the render
    // Refers to an empty bitmap when no step can read it (the second half, or a source moved into
    // `work`).
    const Bitmap& source;
    const EditorSettings& s;
    const ShapeList& shapes;
    const EditorPictures& pictures;
    EditorTab tab;
    // Set only by the date-stamp or text-watermark step, and only when its tab is the active one.
    std::optional<StampSize> stamp;

    // The depth rule: a picture below 24 bits is raised before a step works on its pixels.
    void raise() { pic_bits = raise_to_24(work, pic_bits); }
};

// Table entries must stay in enum order, because run_step_range selects a range by comparing ids
// while walking the table in its own order.
struct Step {
    RenderStep id;
    bool (*enabled)(const EditorSettings&);
    void (*run)(Job&);
};

// The render order, listed once.
const Step kSteps[] = {
    {RenderStep::Shapes, [](const EditorSettings& s) { return s.drawing.enabled; },
     [](Job& j) {
         // With no shapes the depth is not raised, so an otherwise untouched picture keeps its
         // depth.
         if (j.shapes.empty())
             return;
         j.raise();
         replay_shapes(j.work, j.source, j.shapes);
     }},
    {RenderStep::DateStamp, [](const EditorSettings& s) { return s.date.enabled && !s.date.text.isEmpty(); },
     [](Job& j) {
         j.raise();
         const StampSize size = draw_date_stamp(j.work, j.s.date);
         // With the text-watermark tab active, only the text watermark's size is recorded and the
         // date stamp's is dropped.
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
         // The rectangle spans the whole picture, from (0,0) to (width-1,height-1) inclusive.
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
         // The channels go in blue, green, red order.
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
         // The rectangle is computed from the work's size at this point, after the border and
         // frame steps.
         crop_overlay(j.work, crop_rect(j.s.crop, j.work.width(), j.work.height()));
     }},
};

}  // namespace

std::vector<RenderStep> enabled_steps(const EditorSettings& s)
{
    std::vector<RenderStep> out;
    // Steps come out in table order, which is also the order in which they run.
    for (const Step& step : kSteps)
        if (step.enabled(s))
            out.push_back(step.id);
    return out;
}

namespace {

// The steps from `first` up to, not including, `end`.
void run_step_range(Job& job, RenderStep first, RenderStep end)
{
    if (job.work.empty())
        return;
    for (const Step& step : kSteps) {
        // The range includes `first` and excludes `end`.
        if (step.id < first || step.id >= end || !step.enabled(job.s))
            continue;
        step.run(job);
        if (job.work.empty())
            break;  // memory ran out in a step: nothing further can be drawn
    }
}

constexpr RenderStep kFirstFinishing = RenderStep::Brightness;  // the first step after the drawing ones
// One past CropOverlay, so a range ending here includes the last step.
constexpr RenderStep kAfterLast = RenderStep(int(RenderStep::CropOverlay) + 1);

// The result of a job whose steps have run; `pic_bits` is the source's depth.
RenderResult result_of(Job& job, int pic_bits)
{
    RenderResult r;
    r.picture = std::move(job.work);
    // Read from the moved-in picture, whose depth may have been raised during the render.
    r.pixel_bytes = pixel_bytes(r.picture);
    r.pic_bits = pic_bits;
    r.stamp = job.stamp;
    return r;
}

RenderResult run_steps(Job& job, int pic_bits)
{
    run_step_range(job, RenderStep::Shapes, kAfterLast);
    return result_of(job, pic_bits);
}

}  // namespace

DrawnStage uppic_drawn(const Bitmap& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                       const EditorPictures& pictures, EditorTab active_tab)
{
    // `work` starts as a copy of `source`, and the reference stays on the unedited original.
    Job job{source, pic_bits, source, s, shapes, pictures, active_tab, std::nullopt};
    run_step_range(job, RenderStep::Shapes, kFirstFinishing);
    // The raised depth travels with the stage into uppic_finish.
    return DrawnStage{std::move(job.work), job.pic_bits, job.stamp};
}

RenderResult uppic_finish(DrawnStage stage, int source_pic_bits, const EditorSettings& s,
                          const EditorPictures& pictures)
{
    static const Bitmap kNoSource;
    static const ShapeList kNoShapes;
    // No source, no shapes and no real tab are needed, since the range skips the steps that read
    // them, and the stage's stamp is carried into the result.
    Job job{std::move(stage.work), stage.pic_bits, kNoSource, s, kNoShapes, pictures, EditorTab::Colour, stage.stamp};
    run_step_range(job, kFirstFinishing, kAfterLast);
    return result_of(job, source_pic_bits);
}

bool same_drawn_settings(const EditorSettings& a, const EditorSettings& b)
{
    const DateStampSettings &d = a.date, &e = b.date;
    // Any field a drawing step reads must be compared here, or a kept stage would be reused after
    // that field changed.
    const bool date = d.enabled == e.enabled && d.follow_photo_time == e.follow_photo_time &&
                      d.with_date == e.with_date && d.with_time == e.with_time && d.date_format == e.date_format &&
                      d.text == e.text && d.font_face == e.font_face && d.font_size == e.font_size &&
                      d.bold == e.bold && d.italic == e.italic && d.underline == e.underline &&
                      d.text_colour == e.text_colour && d.back_colour == e.back_colour &&
                      d.transparent_back == e.transparent_back && d.shadow == e.shadow &&
                      d.shadow_offset == e.shadow_offset && d.semi_transparent == e.semi_transparent &&
                      d.weight == e.weight && d.x == e.x && d.y == e.y;
    const TextWatermarkSettings &t = a.text, &u = b.text;
    const bool text = t.enabled == u.enabled && t.text == u.text && t.font_face == u.font_face &&
                      t.char_width == u.char_width && t.char_height == u.char_height && t.line_step == u.line_step &&
                      t.rotation == u.rotation && t.bold == u.bold && t.italic == u.italic &&
                      t.underline == u.underline && t.vertical == u.vertical && t.text_colour == u.text_colour &&
                      t.back_colour == u.back_colour && t.transparent_back == u.transparent_back &&
                      t.shadow == u.shadow && t.shadow_colour == u.shadow_colour &&
                      t.shadow_distance == u.shadow_distance && t.glow == u.glow && t.glow_colour == u.glow_colour &&
                      t.glow_level == u.glow_level && t.glow_spread == u.glow_spread &&
                      t.draw_letters == u.draw_letters && t.opacity == u.opacity && t.x == u.x && t.y == u.y;
    const PictureWatermarkSettings &l = a.logo, &m = b.logo;
    const bool logo = l.enabled == m.enabled && l.mode == m.mode && l.opacity == m.opacity &&
                      l.scale_x == m.scale_x && l.scale_y == m.scale_y && l.x == m.x && l.y == m.y &&
                      l.logo_file == m.logo_file && l.mask_file == m.mask_file;
    // The shape list is not part of the settings, so a changed list is not detected here, only the
    // drawing switch.
    return date && text && logo && a.drawing.enabled == b.drawing.enabled;
}

RenderResult uppic(const Bitmap& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab)
{
    // `work` is copied from `source`.
    Job job{source, pic_bits, source, s, shapes, pictures, active_tab, std::nullopt};
    return run_steps(job, pic_bits);
}

RenderResult uppic(Bitmap&& source, int pic_bits, const EditorSettings& s, const ShapeList& shapes,
                   const EditorPictures& pictures, EditorTab active_tab)
{
    // Drawn shapes read the unedited source (a mosaic of what was there).
    if (s.drawing.enabled && !shapes.empty())
        return uppic(static_cast<const Bitmap&>(source), pic_bits, s, shapes, pictures, active_tab);
    // The shape step, the only reader of job.source, is either disabled here or returns early on
    // an empty list, so an empty bitmap is enough.
    static const Bitmap kNoSource;
    // The source is moved into `work`, so only one copy of the pixels is held.
    Job job{std::move(source), pic_bits, kNoSource, s, shapes, pictures, active_tab, std::nullopt};
    return run_steps(job, pic_bits);
}

}  // namespace lumtrex
