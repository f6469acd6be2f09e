/*
 * Picks rows of a file list that resemble a chosen entry, by type, size, modified time or name, or
 * by odd or even position, and writes the list out as a text listing. Every test reads the
 * displayed texts of ListEntry: sizes are parsed back to kilobytes by entry_kb, and dates are
 * rewritten to one fixed form by normalised_date before they are compared. Each rows_ function
 * returns indices into the list in ascending order.
 */
#include "tools/select/quick_select.h"

#include <QDate>
#include <QRegularExpression>

namespace lumtrex {

const char* const kFileListName = "FileList.TXT";
const char* const kFileListClosing = "此列表文件由Fendrel提供！";

std::optional<std::int64_t> parse_tolerance(const QString& text)
{
    bool ok = false;
    // Blanks around the number are allowed, and a value beyond the 32-bit range counts as no
    // number.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return std::int64_t(v);
}

std::optional<std::int64_t> entry_kb(const ListEntry& e)
{
    QString t = e.size_text;
    // The last "KB" and every comma are dropped, so "1,230KB" becomes 1230; a text that is blank
    // after that, as for folders, counts as 0.
    const int kb = t.lastIndexOf(QLatin1String("KB"));
    if (kb >= 0)
        t.remove(kb, 2);
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::int64_t(v);
}

QList<int> rows_same_type(const std::vector<ListEntry>& list, const QString& type)
{
    QList<int> rows;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[std::size_t(i)].type == type)
            rows << i;
    return rows;
}

QList<int> rows_similar_size(const std::vector<ListEntry>& list, std::int64_t ref_kb, std::int64_t tolerance,
                             SizeSign sign)
{
    // Plus keeps the lower bound at ref_kb and Minus keeps the upper one: a ref of 100 with a
    // tolerance of 20 gives 80..120, 100..120 or 80..100. An entry whose size is no number never
    // matches.
    const std::int64_t lo = sign == SizeSign::Plus ? ref_kb : ref_kb - tolerance;
    const std::int64_t hi = sign == SizeSign::Minus ? ref_kb : ref_kb + tolerance;
    QList<int> rows;
    for (int i = 0; i < int(list.size()); ++i)
        if (const auto s = entry_kb(list[std::size_t(i)]); s && lo <= *s && *s <= hi)
            rows << i;
    return rows;
}

std::optional<QString> normalised_date(const QString& date_text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(date_text);
    if (!m.hasMatch())
        return std::nullopt;
    // An absent time or seconds group captures an empty text whose toInt is 0, so those parts come
    // out as 00.
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // Zero padding to four and two digits gives every result the same length, so the first n
    // characters always cover the same fields.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(mo, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QList<int> rows_similar_time(const std::vector<ListEntry>& list, const QString& key)
{
    QList<int> rows;
    for (int i = 0; i < int(list.size()); ++i) {
        const ListEntry& e = list[std::size_t(i)];
        if (e.date_text.isEmpty())
            continue;
        // Entries with no date, or one that cannot be read as a date, are left out.
        if (const auto d = normalised_date(e.date_text); d && d->contains(key))
            rows << i;
    }
    return rows;
}

QList<int> rows_similar_name(const std::vector<ListEntry>& list, const QString& pattern, bool prefix)
{
    QList<int> rows;
    if (pattern.isEmpty())
        return rows;
    for (int i = 0; i < int(list.size()); ++i) {
        const QString& name = list[std::size_t(i)].name;
        if (prefix ? name.startsWith(pattern, Qt::CaseSensitive) : name.contains(pattern, Qt::CaseSensitive))
            rows << i;
    }
    return rows;
}

QList<int> rows_odd_even(int count, bool odd)
{
    QList<int> rows;
    // Index 0 is row 1, so odd starts at 0 and even starts at 1: five rows give 0, 2, 4 or 1, 3.
    for (int i = odd ? 0 : 1; i < count; i += 2)
        rows << i;
    return rows;
}

namespace {

// A name may hold tabs or line breaks; in the listing they become blanks so
// that every entry stays one line of four columns.
QString field(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

}  // namespace

QByteArray file_list_text(const std::vector<ListEntry>& list)
{
    QString text = QStringLiteral("名称\t大小\t类型\t修改时间\r\n");
    for (const ListEntry& e : list)
        text += field(e.name) + QLatin1Char('\t') + field(e.size_text) + QLatin1Char('\t') + field(e.type) +
                QLatin1Char('\t') + field(e.date_text) + QStringLiteral("\r\n");
    // The closing line follows the last entry even for an empty list, which then gives just the
    // title and closing lines.
    text += QString::fromUtf8(kFileListClosing) + QStringLiteral("\r\n");
    return text.toUtf8();
}

}  // namespace lumtrex
