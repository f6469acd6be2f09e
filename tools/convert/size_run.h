// The resolution conversion of one file, shared by the converter window and the
// command line.
#pragma once

#include "imaging/effects/fit_size.h"
#include "imaging/effects/resample.h"
#include "imaging/files/keep_original.h"
#include "imaging/pixels/quantize.h"

#include <QString>

namespace lumtrex {

class Prompt;

struct SizeOptions {
    int width = 0;
    int height = 0;
    FitMode fit = FitMode::Exact;
    ResampleFilter filter = ResampleFilter::Sharp;  // "锐利", the window's default
    bool overwrite = false;                         // write over the source instead of a new name
    int jpeg_quality = 80;
    GifPalette gif_palette = GifPalette::Adaptive;
    KeepOriginal keep_original;  // runs on a file the output replaces (keep_original.h)
    int jobs = 1;  // files worked on at once by the shared pool (work_pool.h): --jobs, the window's workers box
};

enum class SizeResult {
    Written,
    LoadFailed,    // "文件打开出错！" has been shown
    SaveFailed,    // savepic's message has been shown
    ResampleFailed,  // any other failure: nothing shown yet
};

extern const char* const kZeroSizeText;  // "宽或高不能为零!"

// The files whose size the converter lists: those of kToolExts (GIF, Targa,
// BMP, JPEG, PNG, TIFF, HEIC, AVIF, WebP, JPEG XL).
bool size_run_accepts(const QString& file);
// The output path: the source itself, or its new-file name with `stamp` beside it.
QString resize_output_path(const QString& path, bool overwrite, const QString& stamp);

// Resizes the picture at `path`: loads it as the converter does, fits the size,
// resamples, and saves it in its own format and depth, over the source or under
// its new-file name with `stamp`. A GIF of more than one frame is resized frame
// by frame (scale_animation), fitted to its screen size, and stays animated.
// `written` receives the output path.
SizeResult resize_file(const QString& path, const SizeOptions& opt, const QString& stamp, Prompt& prompt,
                       QString* written = nullptr);

}  // namespace lumtrex
