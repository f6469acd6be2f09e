#include "imaging/codecs/photo_time.h"

#include "imaging/codecs/metadata_module.h"
#include "imaging/files/native_path.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>


namespace lumtrex {
namespace {


const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

struct PhotoTime {
    QDate date;
    QTime time;
};

// Year, month, day with "-" or ":" between them; then, optionally, hour and
// minute and optionally the second with ":" between them.
std::optional<PhotoTime> parse_parts(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})[:-](\d{1,2})[:-](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    // EXIF text values carry a terminating NUL, sometimes padding blanks.
    QString t = text;
    while (!t.isEmpty() && (t.back() == QChar(0) || t.back().isSpace()))
        t.chop(1);
    const QRegularExpressionMatch m = re.match(t.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return PhotoTime{date, time};
}

struct FileInfo {
    qint64 time;   // the earlier of birth and modification time (modification time alone where no birth time is kept)
    bool regular;  // only regular files are handed to exiv2 (a FIFO would block it)
};

std::optional<FileInfo> file_info(const QString& path)
{
    const QByteArray name = path_to_native(path);
    struct statx sx {};
    if (statx(AT_FDCWD, name.constData(), 0, STATX_TYPE | STATX_BTIME | STATX_MTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_MTIME) && (sx.stx_mask & STATX_TYPE)) {
        const bool regular = S_ISREG(sx.stx_mode);
        // Every save replaces a file by a new one, which is born at that moment;
        // the save sets the modification time back to the photo time, so the
        // earlier of the two keeps the photo time of a file across edits, as a
        // creation time kept by an in-place overwrite would.
        qint64 t = qint64(sx.stx_mtime.tv_sec);
        if ((sx.stx_mask & STATX_BTIME) && qint64(sx.stx_btime.tv_sec) < t)
            t = qint64(sx.stx_btime.tv_sec);
        return FileInfo{t, regular};
    }
    struct stat st {};
    if (stat(name.constData(), &st) == 0)
        return FileInfo{qint64(st.st_mtim.tv_sec), S_ISREG(st.st_mode)};
    return std::nullopt;
}

}  // namespace

QDateTime parse_photo_time(const QString& text)
{
    const auto parts = parse_parts(text);
    if (!parts)
        return {};
    QDateTime t(parts->date, parts->time, Qt::LocalTime);
    // A clock time skipped by the change to summer time (a camera not yet set
    // forward writes such times) does not exist locally; counted from the start
    // of its day it lands just after the gap, as the clock on the wall would.
    if (!t.isValid())
        t = parts->date.startOfDay(Qt::LocalTime).addSecs(parts->time.msecsSinceStartOfDay() / 1000);
    return t;
}

QString read_photo_time(const QString& path)
{
    if (path.isEmpty())
        return {};
    const auto info = file_info(path);
    if (!info)
        return {};
    const QString tag = info->regular && may_hold_exif(path) ? exif_date_time(path) : QString();
    if (!tag.trimmed().remove(QChar(0)).isEmpty()) {
        // Formatted from the parts themselves, so a time that falls into a
        // daylight-saving gap is still written as the camera wrote it.
        if (const auto parts = parse_parts(tag))
            return parts->date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   parts->time.toString(QStringLiteral("hh:mm:ss"));
        return QDateTime::currentDateTime().toString(kFormat);
    }
    return QDateTime::fromSecsSinceEpoch(info->time, Qt::LocalTime).toString(kFormat);
}

}  // namespace lumtrex
