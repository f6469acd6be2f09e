// One-click transforms of one picture file, rewritten in place: the picture is
// loaded as the preview loads it, turned or mirrored, and written back with
// savepic at the depth it was loaded with (a JPEG keeps its photo time and
// metadata, every format that can its colour profile). A JPEG whose size allows
// it is turned without re-encoding (transform_jpeg_lossless). An animated GIF is
// rewritten frame by frame. The main window and
// `lumtrex-cli rotate` both go through transform_file.
#pragma once

#include "imaging/codecs/savepic.h"
#include "imaging/effects/transform.h"

#include <QString>

#include <functional>

namespace lumtrex {

class Prompt;

enum class TransformOutcome {
    Done,
    Skipped,     // not a picture the transforms take; nothing touched
    LoadFailed,  // could not be read; nothing touched, nothing shown
    SaveFailed,  // could not be written; the file is as it was; the prompt was told
};

struct TransformFileResult {
    TransformOutcome outcome = TransformOutcome::Done;
    // LoadFailed: the load message with the reason; SaveFailed: the reason when known.
    QString detail;
    bool ok() const { return outcome == TransformOutcome::Done; }
};

// Transforms the file at `path` when its extension is in `conv_exts`.
// `opt` gives the JPEG quality and the GIF palette option; the depth is the one
// the file is loaded at. `between_frames` runs after each frame of an animation.
TransformFileResult transform_file(const QString& path, Transform t, const SaveOptions& opt,
                                   const QString& conv_exts, Prompt& prompt,
                                   const std::function<void()>& between_frames = {});

}  // namespace lumtrex
