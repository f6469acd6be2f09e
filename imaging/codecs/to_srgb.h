// Pictures with a colour profile shown as the screen shows colours: sRGB.
//
// A phone's photo in Display P3 or a print file in Adobe RGB stores the same
// pixel values for quite different colours than an sRGB file does; shown as
// they are, such pictures look dull and faded. The screen (and every viewer
// on it that does no colour management) takes values as sRGB, so the preview,
// the thumbnails and the editor's canvas convert them first. Files written
// keep their pixels unless the user asks for sRGB.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>

namespace lumtrex {

// Converts, in place, the colours of a picture whose pixels are in the colour
// space of the ICC profile `icc` to sRGB (perceptual intent; for the usual
// matrix profiles of cameras and phones the same as relative colorimetric).
// 24- and 32-bit pictures are converted pixel by pixel, a 32-bit picture's
// alpha left as it was; indexed pictures (1, 4, 8 bits) get their palette
// converted. Returns true when the pixels changed. False, with the picture
// untouched, when there is nothing to convert or nothing that can be: no
// profile, a profile the colour engine cannot read, a profile of another
// colour space than RGB (grey, CMYK, Lab), a profile that is sRGB already,
// 15- and 16-bit pictures, or a build without the colour engine.
bool to_srgb(Bitmap& bmp, const QByteArray& icc);

// Whether the program was built with the colour engine (lcms2).
bool colour_management_available();

}  // namespace lumtrex
