/*
 * Builds the names the converter uses: the extension of each target format, the output name that
 * swaps a source's extension, the time-stamped name used when not overwriting, and the test of
 * which files the converter takes.
 */
#include "tools/convert/naming.h"

#include "imaging/pixels/exts.h"

#include <QDateTime>

namespace lumtrex {

QString target_extension(TargetFormat f)
{
    switch (f) {
    case TargetFormat::Jpeg: return QStringLiteral(".JPG");
    case TargetFormat::Bmp: return QStringLiteral(".BMP");
    case TargetFormat::Tga: return QStringLiteral(".TGA");
    case TargetFormat::Gif: return QStringLiteral(".GIF");
    case TargetFormat::Png: return QStringLiteral(".PNG");
    case TargetFormat::Webp: return QStringLiteral(".WEBP");
    case TargetFormat::Avif: return QStringLiteral(".AVIF");
    case TargetFormat::Heic: return QStringLiteral(".HEIC");
    case TargetFormat::Jxl: return QStringLiteral(".JXL");
    case TargetFormat::Tiff: return QStringLiteral(".TIF");
    }
    // Reached only for values outside the enum, giving an empty extension.
    return {};
}

QString target_name(const QString& source_name, TargetFormat f)
{
    const QString ext = target_extension(f);
    const int dot = source_name.lastIndexOf(QLatin1Char('.'));
    // "photo.jpg" to JPEG keeps "photo.jpg"; "photo.png" becomes "photo.JPG"; "README" with no dot
    // becomes "README.JPG".
    if (dot >= 0 && source_name.mid(dot).compare(ext, Qt::CaseInsensitive) == 0)
        return source_name;
    return (dot >= 0 ? source_name.left(dot) : source_name) + ext;
}

QString new_file_name(const QString& name, const QString& time_stamp)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    // The whole name stays and its extension is repeated; a name without a dot gets only "_" and
    // the stamp.
    return name + QLatin1Char('_') + time_stamp + ext;
}

QString time_stamp_now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }

bool converter_accepts(const QString& file_name)
{
    const QString ext = file_ext(file_name);
    // Tested with the ";" after it, as the list has always been read: the last
    // entry (a video) is left out.
    return (!ext.isEmpty() && QLatin1String(kPicExts).contains(ext + QLatin1Char(';'))) ||
           ext_in_list(ext, QLatin1String(kToolExts));
}

}  // namespace lumtrex
