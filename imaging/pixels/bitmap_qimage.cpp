// The bridge between Bitmap and QImage, for drawing with QPainter. In a file of
// its own so that a program that never draws does not link Qt's Gui library.
#include "imaging/pixels/bitmap.h"

#include <cstring>

namespace lumtrex {

QImage Bitmap::wrap(bool with_alpha)
{
    if (empty())
        return {};
    if (format_ == PixelFormat::Bit24)
        return QImage(data(), width_, height_, qsizetype(stride_), QImage::Format_BGR888);
    if (format_ == PixelFormat::Bit32)
        return QImage(data(), width_, height_, qsizetype(stride_),
                      with_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return {};
}

QImage Bitmap::wrap(bool with_alpha) const
{
    if (empty())
        return {};
    if (format_ == PixelFormat::Bit24)
        return QImage(data(), width_, height_, qsizetype(stride_), QImage::Format_BGR888);
    if (format_ == PixelFormat::Bit32)
        return QImage(data(), width_, height_, qsizetype(stride_),
                      with_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return {};
}

Bitmap from_qimage(const QImage& img)
{
    if (img.isNull())
        return {};
    const bool alpha = img.hasAlphaChannel();
    const QImage conv = img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    Bitmap out;
    if (!out.reset_for_overwrite(conv.width(), conv.height(), alpha ? PixelFormat::Bit32 : PixelFormat::Bit24))
        return out;
    const std::size_t n = std::size_t(conv.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < conv.height(); ++y)
        std::memcpy(out.row(y), conv.constScanLine(y), n);
    return out;
}

}  // namespace lumtrex
