// The format conversion of one file, shared by the converter window and the
// command line.
#pragma once

#include "imaging/codecs/modern_codecs.h"
#include "imaging/files/keep_original.h"
#include "imaging/pixels/quantize.h"
#include "tools/convert/naming.h"

#include <QString>

namespace lumtrex {

class Prompt;

struct FormatOptions {
    TargetFormat target = TargetFormat::Jpeg;
    int jpeg_quality = 80;     // 1..100
    int bmp_bits = 16;         // 1, 4, 8, 16, 24, 32
    bool overwrite = false;    // write under the target name instead of a new name
    GifPalette gif_palette = GifPalette::Adaptive;
    // WebP, AVIF, HEIC and JPEG XL: quality 1..100, lossless, encoder speed 0..10 (AVIF, HEIC).
    EncodeSettings encode;
    KeepOriginal keep_original;  // runs on a file the output replaces (keep_original.h)
    int jobs = 1;  // files worked on at once by the shared pool (work_pool.h): --jobs, the window's workers box
    // Convert the colours of a picture with a colour profile to sRGB (to_srgb)
    // and write it without the profile; otherwise the pixels are written as
    // they are, with the source's profile where the format holds one.
    bool to_srgb = false;
};

enum class FormatResult { Written, LoadFailed, SaveFailed };

extern const char* const kFileOpenFailedText;  // "文件打开出错！"

// Whether this build writes the format (today's formats need their libraries).
bool target_available(TargetFormat f);

// Converts `dir`/`source_name`: loads it as the converter does, names the output
// (the target name, or its new-file name with `stamp`), writes it with savepic.
// Messages go through `prompt`. `written` receives the output path.
FormatResult convert_file(const QString& dir, const QString& source_name, const FormatOptions& opt,
                          const QString& stamp, Prompt& prompt, QString* written = nullptr);

}  // namespace lumtrex
