// The program's side of the TIFF module: opens it at the first call and
// forwards every call to it.
#include "imaging/codecs/codec_module.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/codecs/tiff_module.h"

#include <mutex>

namespace lumtrex {
namespace {

// Opens the module once per process, even when first calls race. A failed open is never retried,
// and its reason is kept for every later caller that asks for it.
const TiffCodecs* tiff_codecs(QString* error)
{
    static std::once_flag once;
    static const TiffCodecs* table = nullptr;
    static QString why;
    std::call_once(once, [] {
        table = static_cast<const TiffCodecs*>(open_codec_module(kTiffModule, kTiffEntry, kTiffModuleVersion, why));
    });
    if (!table && error)
        *error = why;
    return table;
}

}  // namespace

// Only decode_tiff passes the load error on; the other forwards just return false or empty when
// the module is missing.
ImageResult decode_tiff(const QByteArray& file)
{
    QString error;
    const TiffCodecs* t = tiff_codecs(&error);
    return t ? t->decode_tiff(file) : ImageResult::fail(error);
}

bool encode_tiff_with_profile(const Bitmap& bmp, QByteArray& out, const QByteArray& icc)
{
    const TiffCodecs* t = tiff_codecs(nullptr);
    return t && t->encode_tiff_with_profile(bmp, out, icc);
}

// Goes through the forwarded encode_tiff_with_profile with an empty profile.
bool encode_tiff(const Bitmap& bmp, QByteArray& out) { return encode_tiff_with_profile(bmp, out, {}); }

QByteArray tiff_icc_profile(const QByteArray& file)
{
    const TiffCodecs* t = tiff_codecs(nullptr);
    return t ? t->tiff_icc_profile(file) : QByteArray();
}

bool tiff_header(int fd, std::uint64_t file_size, DecodedHeader& out)
{
    const TiffCodecs* t = tiff_codecs(nullptr);
    return t && t->tiff_header(fd, file_size, out);
}

}  // namespace lumtrex
