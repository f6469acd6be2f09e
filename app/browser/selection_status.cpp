/*
 * Formats the list's size texts and the status texts, parses a size text back to kilobytes, and
 * keeps SelectedSizes, a vector whose slot 0 is the running total and slot i + 1 the size recorded
 * for item i. set_single resets the total, while add and remove move it by an item's recorded
 * share, so remove takes off exactly what the last record for that item put in.
 */
#include "app/browser/selection_status.h"

#include "imaging/files/native_path.h"

namespace lumtrex {

QString group_thousands(std::int64_t n)
{
    const bool negative = n < 0;
    // Work on the unsigned magnitude so the lowest value does not overflow.
    std::uint64_t m = negative ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    QString digits = QString::number(m);
    // Commas go in from the right every three digits, and i > 0 keeps one off the front: 1234567
    // takes a comma at 4, then at 1, giving 1,234,567.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString size_text_kb(std::int64_t bytes)
{
    if (bytes < 0)
        bytes = 0;
    // Rounds up: 1025 bytes is 1 KB with a remainder, so "2KB"; 1024 bytes stays "1KB".
    const std::int64_t kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return group_thousands(kb) + QLatin1String("KB");
}

std::optional<std::int64_t> parse_size_kb(const QString& text)
{
    QString t = text;
    // Only the last "KB" is cut and every comma goes: "1,230KB" becomes "1230", which gives 1230.
    const int kb = int(t.lastIndexOf(QLatin1String("KB")));
    if (kb >= 0)
        t.remove(kb, 2);
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::int64_t(n);
}

QString single_file_status(const QString& type_name, const QString& loader_part, const QString& size_text)
{
    QString s = QStringLiteral("类型: ") + type_name + loader_part + QStringLiteral("    ");
    if (!size_text.isEmpty())
        s += QStringLiteral("容量: ") + size_text;
    return s;
}

QString multi_file_status(int count, std::int64_t total_kb)
{
    QString s = QString::number(count) + QStringLiteral(" Files Selected") + QStringLiteral("    ");
    if (total_kb != 0)
        s += QStringLiteral("容量：") + group_thousands(total_kb) + QStringLiteral("KB");
    return s;
}

QString path_status(const QString& path) { return QStringLiteral("路径：") + path_for_display(path); }

void SelectedSizes::record(int item, std::int64_t kb)
{
    // Items outside 0 to 65535 are not stored, so recorded() gives 0 for them and remove() takes
    // nothing off.
    if (item >= 0 && item < kMaxItems)
        kb_[std::size_t(item) + 1] = kb;
}

void SelectedSizes::set_single(int item, std::int64_t kb)
{
    // The total is replaced, not added to, so whatever the earlier picks recorded no longer
    // counts.
    kb_[0] = kb;
    record(item, kb);
}

void SelectedSizes::add(int item, std::int64_t kb)
{
    record(item, kb);
    kb_[0] += kb;
}

void SelectedSizes::remove(int item)
{
    kb_[0] -= recorded(item);
}

std::int64_t SelectedSizes::recorded(int item) const
{
    return item >= 0 && item < kMaxItems ? kb_[std::size_t(item) + 1] : 0;
}

}  // namespace lumtrex
