// The table of entry points of the colour module (lcms2), opened at the first
// picture that has a colour profile to convert; see codec_module.h. Most
// commands never meet one, and loading lcms2 costs every process that links
// it a quarter of a millisecond at start.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>

namespace lumtrex {

struct ColourEngine {
    int version;
    bool (*to_srgb)(Bitmap& bmp, const QByteArray& icc);
};

constexpr int kColourModuleVersion = 1;
constexpr const char* kColourModule = "lumtrex_lcms.so";
constexpr const char* kColourEntry = "lumtrex_colour_engine";

}  // namespace lumtrex
