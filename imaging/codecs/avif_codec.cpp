// AVIF through libavif (AV1 by the codec libavif was built with): the primary
// picture with its rotation and mirroring applied, its EXIF, XMP and colour
// profile. The one exported function makes this the AVIF module.
#include "imaging/codecs/modern_codecs.h"

#include <avif/avif.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace lumtrex {
namespace {

// Owns the decoder, so every early return destroys it.
struct DecoderDeleter {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
using Decoder = std::unique_ptr<avifDecoder, DecoderDeleter>;

// Parses the container; the size is checked before anything is decoded.
Decoder open(const QByteArray& file)
{
    // Anything under 12 bytes is refused without parsing.
    Decoder d(avifDecoderCreate());
    if (!d || file.size() < 12)
        return nullptr;
    d->maxThreads = 1;  // batch runs use one worker per file
    // Strict conformance checks are off. Only one image is read, sides are limited to 65535, and
    // the pixel ceiling rises from 1<<24 to 1<<28 once the file reaches 1 MiB.
    d->strictFlags = AVIF_STRICT_DISABLED;
    d->imageCountLimit = 1;
    d->imageDimensionLimit = 65535;
    d->imageSizeLimit = file.size() < (1 << 20) ? (1u << 24) : (1u << 28);
    if (avifDecoderSetIOMemory(d.get(), reinterpret_cast<const uint8_t*>(file.constData()), std::size_t(file.size())) !=
            AVIF_RESULT_OK ||
        avifDecoderParse(d.get()) != AVIF_RESULT_OK || !d->image)
        return nullptr;
    // The parsed size and the file length go through modern_size_allowed before any pixel is
    // decoded.
    if (!modern_size_allowed(d->image->width, d->image->height, std::uint64_t(file.size())))
        return nullptr;
    return d;
}

// True for a rotation by an odd number of quarter turns, which swaps the sides. With angle 1 or 3,
// a 400x300 image is reported as 300x400.
bool turned(const avifImage* im) { return (im->transformFlags & AVIF_TRANSFORM_IROT) && (im->irot.angle & 1); }

bool avif_header(const QByteArray& file, DecodedHeader& out)
{
    Decoder d = open(file);
    if (!d)
        return false;
    const bool swap = turned(d->image);
    out.width = int(swap ? d->image->height : d->image->width);
    out.height = int(swap ? d->image->width : d->image->height);
    // The header relies on alphaPresent alone.
    out.format = out.depth = d->alphaPresent ? PixelFormat::Bit32 : PixelFormat::Bit24;
    return true;
}

ImageResult avif_decode(const QByteArray& file)
{
    Decoder d = open(file);
    if (!d)
        return ImageResult::fail(QStringLiteral("AVIF: not an AVIF file, damaged or too large"));
    const avifResult r = avifDecoderNextImage(d.get());
    if (r != AVIF_RESULT_OK)
        return ImageResult::fail(QStringLiteral("AVIF: %1").arg(QString::fromUtf8(avifResultToString(r))));
    const avifImage* im = d->image;
    // Alpha counts when the container declares it or a decoded alpha plane exists. That selects
    // 4-byte BGRA output; otherwise the output is 3-byte BGR.
    const bool alpha = d->alphaPresent || im->alphaPlane;
    Bitmap out = Bitmap::make_for_overwrite(int(im->width), int(im->height), alpha ? PixelFormat::Bit32 : PixelFormat::Bit24);
    if (out.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, im);
    rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    // libavif writes straight into the bitmap's memory, using its stride as the row length.
    rgb.pixels = out.data();
    rgb.rowBytes = uint32_t(out.stride());
    if (avifImageYUVToRGB(im, &rgb) != AVIF_RESULT_OK)
        return ImageResult::fail(QStringLiteral("AVIF: colour conversion failed"));
    // The container's rotation (counter-clockwise quarter turns), then its mirroring.
    if (im->transformFlags & AVIF_TRANSFORM_IROT)
        out = modern::rotate_ccw(out, im->irot.angle);
    if (im->transformFlags & AVIF_TRANSFORM_IMIR)
        out = modern::mirror(out, im->imir.mode == 0);
    return ImageResult::of(std::move(out));
}

QByteArray bytes_of(const avifRWData& d)
{
    // Empty data gives an empty array.
    return d.size ? QByteArray(reinterpret_cast<const char*>(d.data), qsizetype(d.size)) : QByteArray();
}

bool avif_metadata(const QByteArray& file, PictureMetadata& out)
{
    Decoder d = open(file);
    if (!d)
        return false;
    out.exif = modern::exif_from_tiff_header(bytes_of(d->image->exif));
    out.xmp = bytes_of(d->image->xmp);
    out.icc = bytes_of(d->image->icc);
    return true;
}

// Quality 1..100 to the AV1 quantizer 63..0.
int quantizer(int quality)
{
    // Quality is clamped first. Quality 50 gives 31.5, which nearbyint rounds to 32 under the
    // default ties-to-even mode; 1 gives 62 and 100 gives 0.
    const int q = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    return int(std::nearbyint((100 - q) * 63 / 100.0));
}

bool avif_encode(const Bitmap& bmp, const EncodeSettings& s, const PictureMetadata& meta, QByteArray& out)
{
    out.clear();
    // Only 24-bit and 32-bit bitmaps are accepted.
    if (bmp.empty() || (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32))
        return false;
    const bool alpha = bmp.format() == PixelFormat::Bit32;
    // Lossless uses 4:4:4, so no chroma sample is dropped. Lossy uses 4:2:0, which halves chroma
    // both ways.
    std::unique_ptr<avifImage, void (*)(avifImage*)> im(
        avifImageCreate(uint32_t(bmp.width()), uint32_t(bmp.height()), 8,
                        s.lossless ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420),
        avifImageDestroy);
    if (!im)
        return false;
    im->yuvRange = AVIF_RANGE_FULL;
    // Lossless keeps RGB as it is (identity matrix); lossy uses the usual YCbCr.
    im->matrixCoefficients = s.lossless ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, im.get());
    rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = const_cast<uint8_t*>(bmp.data());
    rgb.rowBytes = uint32_t(bmp.stride());
    if (avifImageRGBToYUV(im.get(), &rgb) != AVIF_RESULT_OK)
        return false;
    if (!meta.icc.isEmpty())
        avifImageSetProfileICC(im.get(), reinterpret_cast<const uint8_t*>(meta.icc.constData()), std::size_t(meta.icc.size()));
    if (!meta.exif.isEmpty())
        avifImageSetMetadataExif(im.get(), reinterpret_cast<const uint8_t*>(meta.exif.constData()),
                                 std::size_t(meta.exif.size()));
    if (!meta.xmp.isEmpty())
        avifImageSetMetadataXMP(im.get(), reinterpret_cast<const uint8_t*>(meta.xmp.constData()),
                                std::size_t(meta.xmp.size()));
    std::unique_ptr<avifEncoder, void (*)(avifEncoder*)> enc(avifEncoderCreate(), avifEncoderDestroy);
    if (!enc)
        return false;
    enc->maxThreads = 1;
    // The speed is clamped to 0..10.
    enc->speed = s.speed < 0 ? 0 : s.speed > 10 ? 10 : s.speed;
    const int q = s.lossless ? 0 : quantizer(s.quality);
    // Pinning the minimum and maximum quantizer to one value fixes the quality. Lossless uses 0
    // for both colour and alpha.
    enc->minQuantizer = enc->maxQuantizer = q;
    enc->minQuantizerAlpha = enc->maxQuantizerAlpha = q;
    avifRWData written = AVIF_DATA_EMPTY;
    // `written` is freed on both paths.
    if (avifEncoderWrite(enc.get(), im.get(), &written) != AVIF_RESULT_OK) {
        avifRWDataFree(&written);
        return false;
    }
    out = bytes_of(written);
    avifRWDataFree(&written);
    // An encoder that succeeds but writes nothing still counts as a failure.
    return !out.isEmpty();
}

}  // namespace
}  // namespace lumtrex

// The table binds this module's four functions together with kModernModuleVersion. It is a
// function-local static, built once and returned by address, and the function is exported with
// default visibility.
extern "C" __attribute__((visibility("default"))) const lumtrex::ModernCodecTable* lumtrex_avif_codec()
{
    static const lumtrex::ModernCodecTable table = {lumtrex::kModernModuleVersion, lumtrex::avif_decode,
                                                    lumtrex::avif_header, lumtrex::avif_metadata,
                                                    lumtrex::avif_encode};
    return &table;
}
