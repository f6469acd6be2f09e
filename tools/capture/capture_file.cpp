/*
 * Turns a rectangle of a screenshot into an encoded 32-bit bitmap and writes it under a numbered
 * name in a folder, reporting any failure as text through an optional out-parameter.
 */
#include "tools/capture/capture_file.h"

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/savepic.h"

#include <QDir>

namespace lumtrex {

QString capture_file_name(int n) { return QStringLiteral("ScreenCopy%1.BMP").arg(n); }

QString write_capture(const QImage& screenshot, const QRect& area, const QString& folder, int n, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // The whole area must lie inside the screenshot; an area reaching past any edge is refused,
    // not cropped.
    if (area.isEmpty() || !screenshot.rect().contains(area))
        return fail(QStringLiteral("empty selection"));
    // Opaque pixels: the fourth byte of each pixel is read back as alpha.
    const Bitmap bmp = to_32(to_24(from_qimage(screenshot.copy(area).convertToFormat(QImage::Format_RGB32))));
    QByteArray bytes;
    if (bmp.empty() || !encode_bmp(bmp, bytes))
        return fail(QStringLiteral("out of memory"));
    const QString path = QDir(folder).filePath(capture_file_name(n));
    QString why;
    if (!write_file_atomically(path, bytes, &why))
        return fail(why);
    return path;
}

}  // namespace lumtrex
