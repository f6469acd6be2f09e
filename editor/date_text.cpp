/*
 * Turns a photo time and a stamp pattern into the stamp's text, builds the digit-only time stamp
 * used in new file names, and picks the path the editor writes to for each output mode.
 * format_stamp_date is the shared step. compose_date_text adds the time after it, and
 * editor_time_stamp adds the time and then strips everything but digits.
 */
#include "editor/date_text.h"

#include "imaging/codecs/photo_time.h"
#include "tools/convert/naming.h"

#include <QDir>
#include <QFileInfo>

namespace lumtrex {

const char* const kDateUnreadableText = "该日期格式不能被识别！";

// Built once, on the first call, and shared by every later caller.
const QStringList& stamp_date_formats()
{
    static const QStringList formats = {
        QStringLiteral("yyyy年mm月dd日"), QStringLiteral("yyyy年m月d日"), QStringLiteral("yy年mm月dd日"),
        QStringLiteral("yy年m月d日"),     QStringLiteral("yyyy-mm-dd"),   QStringLiteral("yyyy-m-d"),
        QStringLiteral("yy-mm-dd"),       QStringLiteral("yy-m-d"),       QStringLiteral("yyyy:mm:dd"),
        QStringLiteral("yyyy:m:d"),       QStringLiteral("yy:mm:dd"),     QStringLiteral("yy:m:d"),
    };
    return formats;
}

QString format_stamp_date(const QDate& date, const QString& pattern)
{
    QString out;
    const int n = pattern.size();
    // Walks the pattern one run at a time, where a run is a group of the same field letter in
    // either case; any other character is copied alone.
    for (int i = 0; i < n;) {
        const QChar c = pattern.at(i).toLower();
        if (c != u'y' && c != u'm' && c != u'd') {
            out += pattern.at(i++);
            continue;
        }
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == c)
            ++run;
        // With three or more y the year is written in full and zero-padded to four digits; with
        // one or two y only its last two digits are written, so a year ending in 09 gives "09".
        if (c == u'y') {
            // The whole run is one field.
            out += run >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                            : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            i += run;
            continue;
        }
        // Month and day fields take at most two letters; a longer run repeats them.
        const int take = run >= 2 ? 2 : 1;
        const int v = c == u'm' ? date.month() : date.day();
        out += take == 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
        i += take;
    }
    return out;
}

std::optional<QString> compose_date_text(const QString& photo_time, const QString& pattern, bool with_date,
                                         bool with_time)
{
    // An unreadable photo time yields nullopt rather than an empty text, so callers can tell the
    // two apart.
    const QDateTime t = parse_photo_time(photo_time);
    if (!t.isValid())
        return std::nullopt;
    QString text;
    // The space follows the date even when no time comes after it.
    if (with_date)
        text += format_stamp_date(t.date(), pattern) + QLatin1Char(' ');
    if (with_time)
        text += t.time().toString(QStringLiteral("hh:mm:ss"));
    return text;
}

QString editor_time_stamp(const QDateTime& when, const QString& pattern)
{
    const QString full = format_stamp_date(when.date(), pattern) + QLatin1Char(' ') +
                         when.time().toString(QStringLiteral("hh:mm:ss"));
    QString digits;
    // Only ASCII digits are kept. With "yyyy-mm-dd" the result is eight date digits followed by
    // six time digits.
    for (const QChar c : full)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

QString output_path(OutputMode mode, const QString& source_path, const QString& out_dir, const QString& time_stamp)
{
    const QFileInfo src(source_path);
    switch (mode) {
    case OutputMode::Overwrite: return source_path;
    // The new name is built by new_file_name from the source's file name and the time stamp, in
    // the source's own folder.
    case OutputMode::NewFile: return src.dir().filePath(new_file_name(src.fileName(), time_stamp));
    case OutputMode::Folder: return QDir(out_dir).filePath(src.fileName());
    }
    // Reached only for a value outside the three enumerators.
    return source_path;
}

}  // namespace lumtrex
