// The program's side of the colour module: pictures that have nothing to
// convert are answered here; the module is opened at the first that has.
#include "imaging/codecs/codec_module.h"
#include "imaging/codecs/colour_module.h"
#include "imaging/codecs/to_srgb.h"

#include <mutex>

namespace lumtrex {
namespace {

const ColourEngine* colour_engine()
{
#ifdef LUMTREX_HAVE_LCMS2
    static std::once_flag once;
    static const ColourEngine* table = nullptr;
    std::call_once(once, [] {
        QString why;
        table = static_cast<const ColourEngine*>(
            open_codec_module(kColourModule, kColourEntry, kColourModuleVersion, why));
    });
    return table;
#else
    return nullptr;  // built without lcms2: pictures are shown as they are stored
#endif
}

bool convertible_format(PixelFormat f)
{
    return f == PixelFormat::Bit24 || f == PixelFormat::Bit32 || f == PixelFormat::Bit1 || f == PixelFormat::Bit4 ||
           f == PixelFormat::Bit8;
}

}  // namespace

bool to_srgb(Bitmap& bmp, const QByteArray& icc)
{
    // No ICC profile is shorter than its 128-byte header.
    if (bmp.empty() || icc.size() < 128 || !convertible_format(bmp.format()))
        return false;
    const ColourEngine* e = colour_engine();
    return e && e->to_srgb(bmp, icc);
}

bool colour_management_available() { return colour_engine() != nullptr; }

}  // namespace lumtrex
