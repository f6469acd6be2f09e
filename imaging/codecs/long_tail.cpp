// The program's side of the long-tail codec module: opens the module at the
// first call and forwards every call to it.
#include "imaging/codecs/long_tail.h"
#include "imaging/codecs/magick_codec.h"
#include "imaging/codecs/raw_codec.h"
#include "imaging/codecs/video_frame.h"

#include "imaging/codecs/codec_module.h"

#include <mutex>

namespace lumtrex {

// Opens the module at most once per process through call_once. A failed open is never retried, so
// every later call also gets nullptr, along with the same reason kept in `why`.
const LongTailCodecs* long_tail_codecs(QString* error)
{
    static std::once_flag once;
    static const LongTailCodecs* table = nullptr;
    static QString why;
    std::call_once(once, [] {
        table = static_cast<const LongTailCodecs*>(
            open_codec_module(kLongTailModule, kLongTailEntry, kLongTailVersion, why));
    });
    // The reason is copied only on failure and only when the caller passed a string; a successful
    // load leaves `error` as it was.
    if (!table && error)
        *error = why;
    return table;
}

ImageResult decode_magick(const QByteArray& file, const char* coder)
{
    QString error;
    const LongTailCodecs* t = long_tail_codecs(&error);
    // When the module is missing, the decoders return a failed ImageResult that carries the open
    // error, so the caller sees why the load failed.
    return t ? t->decode_magick(file, coder) : ImageResult::fail(error);
}

bool encode_magick(const Bitmap& bmp, const char* coder, int bits, QByteArray& out)
{
    // The encoder and the capability check keep no error text; a missing module simply reads as
    // false.
    const LongTailCodecs* t = long_tail_codecs();
    return t && t->encode_magick(bmp, coder, bits, out);
}

bool magick_can_write(const char* coder)
{
    const LongTailCodecs* t = long_tail_codecs();
    return t && t->magick_can_write(coder);
}

ImageResult decode_raw(const QByteArray& file)
{
    QString error;
    const LongTailCodecs* t = long_tail_codecs(&error);
    return t ? t->decode_raw(file) : ImageResult::fail(error);
}

ImageResult decode_video_first_frame(const QString& path)
{
    QString error;
    const LongTailCodecs* t = long_tail_codecs(&error);
    return t ? t->decode_video_first_frame(path) : ImageResult::fail(error);
}

}  // namespace lumtrex
