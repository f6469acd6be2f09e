// The general reader and writer for the long tail of formats, through Magick++.
// The coder is always named explicitly and data passes through memory, so neither
// a file's content nor its name can select another coder or a delegate program.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Decodes with the named ImageMagick coder ("PCX", "DCX", "ICO", "CUR", "DCM", "WMF",
// "EMF", "PNM", "WBMP", "JP2", "J2K", "PSD", "SGI", "PCD", "CUT", "RLA", "FAX", ...);
// a coder that is not a plain picture reader (scripts, URLs, delegates) is refused.
// Multi-image files give their first (composite) picture.
// `depth` follows the file: bilevel 1, palette 4 or 8, grey 8, true colour 24, alpha 32.
// The bitmap is 1-bit for bilevel pictures, else 24 or 32 bits. Damaged, cut-short
// and oversized files give an error.
ImageResult decode_magick(const QByteArray& file, const char* coder);
// Encodes with the named coder at a bit depth of 1, 4, 8, 16, 24 or 32, as near as
// the writer allows: PCX 1, 8 (also for 4) or 24; "PBM" and any PNM coder at 1 bit
// write P4, "PGM" P5, "PPM" P6; SGI 24 or 32; PSD always 24; "TIFF" goes through
// encode_tiff; other coders 8 (palette) or 24, or 32 with alpha. Pictures above the
// depth asked for are reduced to black and white (1 bit) or to an octree palette
// mapped without dithering. False when the coder cannot write or fails.
bool encode_magick(const Bitmap& bmp, const char* coder, int bits, QByteArray& out);
// True when the coder is one of the plain picture writers we use and this
// ImageMagick can write it.
bool magick_can_write(const char* coder);

}  // namespace lumtrex
