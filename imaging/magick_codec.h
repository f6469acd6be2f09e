// The general reader and writer for the long tail of formats, through Magick++.
// The coder is always named explicitly and data passes through memory, so neither
// a file's content nor its name can select another coder or a delegate program.
#pragma once

#include "imaging/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Decodes with the named ImageMagick coder ("PCX", "DCX", "ICO", "CUR", "DCM", "WMF",
// "EMF", "PNM", "WBMP", "JP2", "J2K", "PSD", "SGI", "PCD", "CUT", "RLA", ...).
// `depth` follows the file: bilevel 1, palette 8, grey 8, true colour 24, alpha 32.
// The bitmap is 1-bit for bilevel pictures, else 24 or 32 bits.
ImageResult decode_magick(const QByteArray& file, const char* coder);
// Encodes with the named coder at a bit depth of 1, 4, 8, 16, 24 or 32 (as near as
// the format allows). False when the coder cannot write or fails.
bool encode_magick(const Bitmap& bmp, const char* coder, int bits, QByteArray& out);
// True when this ImageMagick can write the coder.
bool magick_can_write(const char* coder);

}  // namespace lumtrex
