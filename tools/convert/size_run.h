// The resolution conversion of one file, shared by the converter window and the
// command line.
#pragma once

#include "imaging/effects/fit_size.h"
#include "imaging/effects/resample.h"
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
};

enum class SizeResult {
    Written,
    AnimatedGif,   // not resized here (yet)
    LoadFailed,    // "文件打开出错！" has been shown
    SaveFailed,    // savepic has shown its message
    ResampleFailed,
};

extern const char* const kZeroSizeText;  // "宽或高不能为零!"

// The files whose size the converter lists: GIF, Targa, BMP and JPEG.
bool size_run_accepts(const QString& file);

// Resizes the picture at `path`: loads it as the converter does, fits the size,
// resamples, and saves it in its own format and depth, over the source or under
// its new-file name with `stamp`. `written` receives the output path.
SizeResult resize_file(const QString& path, const SizeOptions& opt, const QString& stamp, Prompt& prompt,
                       QString* written = nullptr);

}  // namespace lumtrex
