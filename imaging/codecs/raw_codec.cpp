/*
 * Develops a camera raw file held in memory into a 24-bit Bitmap with LibRaw, in four steps:
 * open_buffer, unpack, dcraw_process, then an in-memory RGB picture, which is copied into
 * blue-first order. Each step's error code becomes a message, and any exception becomes a failure
 * result.
 */
#include "imaging/codecs/raw_codec.h"

#include <libraw/libraw.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace lumtrex {

namespace {

// Prefixes LibRaw's text for the code.
QString raw_error(int code)
{
    return QStringLiteral("camera raw: %1").arg(QString::fromUtf8(libraw_strerror(code)));
}

// LibRaw reports damaged data and allocation trouble on stderr by default; the
// return codes already tell us, so the reports are dropped.
void quiet_data(void*, const char*, const int) {}
void quiet_memory(void*, const char*, const char*) {}

// The deleter hands the developed picture back to LibRaw on every return path.
struct ImageFree {
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};

}  // namespace

ImageResult decode_raw(const QByteArray& file)
{
    if (file.isEmpty())
        return ImageResult::fail(QStringLiteral("camera raw: empty file"));
    try {
        // LibRaw's state is several hundred kilobytes: keep it off the stack.
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        raw->set_dataerror_handler(quiet_data, nullptr);
        raw->set_memerror_handler(quiet_memory, nullptr);
        // Camera white balance, 8 bits per sample, sRGB output, and a 2048 MB cap on the raw data
        // LibRaw will allocate.
        raw->imgdata.params.use_camera_wb = 1;
        raw->imgdata.params.output_bps = 8;
        raw->imgdata.params.output_color = 1;  // sRGB
        raw->imgdata.params.max_raw_memory_mb = 2048;

        // open_buffer only reads the bytes; it wants a non-const pointer.
        int rc = raw->open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size()));
        if (rc != LIBRAW_SUCCESS)
            return ImageResult::fail(raw_error(rc));
        // Each step needs the one before it to have succeeded.
        if ((rc = raw->unpack()) != LIBRAW_SUCCESS)
            return ImageResult::fail(raw_error(rc));
        if ((rc = raw->dcraw_process()) != LIBRAW_SUCCESS)
            return ImageResult::fail(raw_error(rc));
        int err = LIBRAW_SUCCESS;
        std::unique_ptr<libraw_processed_image_t, ImageFree> img(raw->dcraw_make_mem_image(&err));
        // A null picture reported as success still fails, with LibRaw's unspecified-error text.
        if (!img || err != LIBRAW_SUCCESS)
            return ImageResult::fail(raw_error(err != LIBRAW_SUCCESS ? err : LIBRAW_UNSPECIFIED_ERROR));
        // The copy below assumes 3 bytes per pixel, so only an 8-bit, three-colour bitmap with a
        // non-zero size is accepted.
        if (img->type != LIBRAW_IMAGE_BITMAP || img->colors != 3 || img->bits != 8 || img->width == 0 ||
            img->height == 0)
            return ImageResult::fail(QStringLiteral("camera raw: unexpected developed picture"));
        // The rows are packed without padding: 4000×3000 needs 12,000 bytes per row and 36,000,000
        // bytes in all.
        const std::size_t line = std::size_t(img->width) * 3;
        if (std::size_t(img->data_size) < line * std::size_t(img->height))
            return ImageResult::fail(QStringLiteral("camera raw: short developed picture"));

        Bitmap bmp;
        if (!bmp.reset(img->width, img->height, PixelFormat::Bit24))
            return ImageResult::fail(QStringLiteral("camera raw: out of memory or invalid size"));
        for (int y = 0; y < bmp.height(); ++y) {
            const unsigned char* s = img->data + line * std::size_t(y);
            std::uint8_t* d = bmp.row(y);
            // Reverses each pixel's three bytes, from LibRaw's red-first order into the Bitmap's
            // blue-first order.
            for (int x = 0; x < bmp.width(); ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        }
        return ImageResult::of(std::move(bmp));
    } catch (const std::bad_alloc&) {
        return ImageResult::fail(QStringLiteral("camera raw: out of memory"));
    } catch (...) {
        return ImageResult::fail(QStringLiteral("camera raw: decode error"));
    }
}

}  // namespace lumtrex
