// Quick selection of similar files and the folder listing export: which rows of
// a file list resemble a chosen one. Works on the texts the list shows (name,
// size text, type name, modified date text), so the window and a script pick
// the same rows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumtrex {

struct ListEntry {
    QString name;       // the caption (file name)
    QString size_text;  // "1,230KB"; empty for folders
    QString type;       // type name
    QString date_text;  // modified date as the list shows it, year first
};

enum class SizeSign { Both, Plus, Minus };  // "正负", "正", "负"

// The tolerance typed into the size dialog: a whole number, else nothing.
std::optional<std::int64_t> parse_tolerance(const QString& text);
// Kilobytes of a size text ("1,230KB" -> 1230; empty -> 0); nothing when it is no number.
std::optional<std::int64_t> entry_kb(const ListEntry& e);

// Rows whose type name equals `type`.
QList<int> rows_same_type(const std::vector<ListEntry>& list, const QString& type);
// Rows whose size s lies within the tolerance of `ref_kb`: both r - t <= s <= r + t,
// plus r <= s <= r + t, minus r - t <= s <= r. Folders count as 0KB.
QList<int> rows_similar_size(const std::vector<ListEntry>& list, std::int64_t ref_kb, std::int64_t tolerance,
                             SizeSign sign);

// The six precisions of the time dialog: how many characters of
// "yyyy-mm-dd hh:mm:ss" are compared ("年" 4, "月" 7, "日" 10, "时" 13, "分" 16, "秒" 19).
constexpr int kTimePrecision[6] = {4, 7, 10, 13, 16, 19};
// A date text (date parts separated by "-", time parts by ":", year first; the
// time or its seconds may be missing) written as "yyyy-mm-dd hh:mm:ss"; nothing
// when it cannot be read as a date.
std::optional<QString> normalised_date(const QString& date_text);
// Rows whose normalised date contains `key` (the first n characters of the
// chosen item's normalised date).
QList<int> rows_similar_time(const std::vector<ListEntry>& list, const QString& key);
// Rows whose name begins with (`prefix`) or contains the pattern; case-sensitive;
// an empty pattern matches nothing.
QList<int> rows_similar_name(const std::vector<ListEntry>& list, const QString& pattern, bool prefix);
// Rows 1, 3, 5, ... counted from 1 (odd) or 2, 4, 6, ... (even) of `count` rows.
QList<int> rows_odd_even(int count, bool odd);

extern const char* const kFileListName;     // "FileList.TXT"
extern const char* const kFileListClosing;  // "此列表文件由Fendrel提供！"
// The listing: the column titles, one tab-separated line per entry, the closing
// line; every line ended by CR LF, in UTF-8. Tabs and line breaks inside a
// field become blanks.
QByteArray file_list_text(const std::vector<ListEntry>& list);

}  // namespace lumtrex
