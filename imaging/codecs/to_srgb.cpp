// The colour module: to_srgb on lcms2, and the module's one exported function.
#include "imaging/codecs/colour_module.h"
#include "imaging/codecs/to_srgb.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumtrex {
namespace {

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Transform = std::shared_ptr<void>;

// A matrix profile with sRGB's colorants and tone curves describes sRGB (the
// sRGB profile of a camera or an editor, under whatever name): converting
// through it would only add rounding, so it is left alone. Colorants are
// stored to 1/65536, tables to 1/65535; the margins take the differences of
// the sRGB profiles in circulation and stay far below a level of 8 bits.
bool is_srgb(cmsHPROFILE p, cmsHPROFILE srgb)
{
    if (!cmsIsMatrixShaper(p))
        return false;
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* a = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, colorants[c]));
        const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, colorants[c]));
        if (!a || !b || std::fabs(a->X - b->X) > 0.002 || std::fabs(a->Y - b->Y) > 0.002 ||
            std::fabs(a->Z - b->Z) > 0.002)
            return false;
        const auto* ta = static_cast<const cmsToneCurve*>(cmsReadTag(p, curves[c]));
        const auto* tb = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, curves[c]));
        if (!ta || !tb)
            return false;
        for (int v = 0; v <= 65535; v += 257) {
            const int d = int(cmsEvalToneCurve16(ta, cmsUInt16Number(v))) -
                          int(cmsEvalToneCurve16(tb, cmsUInt16Number(v)));
            if (d > 64 || d < -64)
                return false;
        }
    }
    return true;
}

// The transform of `icc` to sRGB for pixels of `format` (TYPE_BGR_8 or
// TYPE_BGRA_8), or null when there is none to make. Transforms are kept for
// the profiles met last: a folder of a phone's photos shares one profile, and
// making a transform costs more than converting a thumbnail. A kept transform
// is shared, so dropping it from the list never frees one a thread still uses.
Transform transform_for(const QByteArray& icc, cmsUInt32Number format)
{
    struct Entry {
        QByteArray icc;
        cmsUInt32Number format;
        Transform transform;  // null: the profile cannot be converted from
    };
    static std::mutex mutex;
    static std::deque<Entry> kept;
    constexpr std::size_t kKept = 8;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Entry& e : kept)
            if (e.format == format && e.icc == icc)
                return e.transform;
    }
    Transform made;
    Profile src(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    Profile srgb(cmsCreate_sRGBProfile());
    const bool convertible = src && srgb && cmsGetColorSpace(src.get()) == cmsSigRgbData &&
                             cmsGetDeviceClass(src.get()) != cmsSigLinkClass &&
                             cmsGetDeviceClass(src.get()) != cmsSigAbstractClass &&
                             cmsGetDeviceClass(src.get()) != cmsSigNamedColorClass && !is_srgb(src.get(), srgb.get());
    if (convertible) {
        // No pixel cache: one transform serves several threads at once.
        cmsHTRANSFORM t = cmsCreateTransform(src.get(), format, srgb.get(), format, INTENT_PERCEPTUAL,
                                             cmsFLAGS_NOCACHE);
        if (t)
            made = Transform(t, [](void* x) { cmsDeleteTransform(x); });
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (kept.size() >= kKept)
        kept.pop_front();
    kept.push_back({icc, format, made});
    return made;
}

// Every row of a picture in place, the padding skipped; the transform leaves
// the bytes of a fourth (alpha) channel alone. A large picture is shared out
// in bands over the processor's cores (a 12 MP photo takes a tenth of a second
// on one): the transform keeps no state between pixels.
void convert_rows(void* t, Bitmap& bmp)
{
    const auto stride = cmsUInt32Number(bmp.stride());
    const int h = bmp.height();
    auto band = [&](int from, int to) {
        cmsDoTransformLineStride(t, bmp.row(from), bmp.row(from), cmsUInt32Number(bmp.width()),
                                 cmsUInt32Number(to - from), stride, stride, 0, 0);
    };
    constexpr std::size_t kBandPixels = std::size_t(1) << 20;
    const std::size_t bands = std::min<std::size_t>(
        {std::size_t(std::max(1u, std::thread::hardware_concurrency())), 8,
         std::size_t(bmp.width()) * std::size_t(h) / kBandPixels + 1, std::size_t(h)});
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < bands; ++k) {
        const int from = int(std::size_t(h) * k / bands), to = int(std::size_t(h) * (k + 1) / bands);
        try {
            helpers.emplace_back(band, from, to);
        } catch (const std::system_error&) {
            band(from, to);  // no thread to be had: this one does it
        }
    }
    band(0, int(std::size_t(h) / bands));
    for (std::thread& th : helpers)
        th.join();
}

}  // namespace

bool to_srgb(Bitmap& bmp, const QByteArray& icc)
{
    if (bmp.empty() || icc.size() < 128)
        return false;
    switch (bmp.format()) {
    case PixelFormat::Bit24:
    case PixelFormat::Bit32: {
        const bool alpha = bmp.format() == PixelFormat::Bit32;
        const Transform t = transform_for(icc, alpha ? TYPE_BGRA_8 : TYPE_BGR_8);
        if (!t)
            return false;
        convert_rows(t.get(), bmp);
        return true;
    }
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: {
        Palette pal = bmp.palette();
        if (pal.empty())
            return false;
        const Transform t = transform_for(icc, TYPE_RGB_8);
        if (!t)
            return false;
        // Rgb is three bytes, red first: the palette converts as one row.
        static_assert(sizeof(Rgb) == 3, "a palette entry is three bytes");
        cmsDoTransform(t.get(), pal.data(), pal.data(), cmsUInt32Number(pal.size()));
        bmp.set_palette(std::move(pal));
        return true;
    }
    default: return false;
    }
}

}  // namespace lumtrex

extern "C" __attribute__((visibility("default"))) const lumtrex::ColourEngine* lumtrex_colour_engine()
{
    static const lumtrex::ColourEngine table = {lumtrex::kColourModuleVersion, lumtrex::to_srgb};
    return &table;
}
