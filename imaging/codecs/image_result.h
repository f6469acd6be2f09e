// What a decoder returns: the picture, the pixel format the file was stored in
// (for the colour-depth table), or an error text.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

struct ImageResult {
    Bitmap bitmap;
    // Pixel format of the decoded picture as the depth table sees it.
    PixelFormat depth = PixelFormat::Bit24;
    QString error;  // empty on success
    // The colour profile (ICC bytes) the file carries: the pixels mean colours
    // in it. Empty when it has none.
    QByteArray icc;

    bool ok() const { return error.isEmpty() && !bitmap.empty(); }

    static ImageResult fail(QString why)
    {
        ImageResult r;
        r.error = why.isEmpty() ? QStringLiteral("decode error") : std::move(why);
        return r;
    }
    static ImageResult of(Bitmap b)
    {
        ImageResult r;
        r.depth = b.format();
        r.bitmap = std::move(b);
        if (r.bitmap.empty())
            r.error = QStringLiteral("out of memory or invalid size");
        return r;
    }
};

}  // namespace lumtrex
