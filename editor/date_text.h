// The date stamp's text made from a picture's photo time, and the names of
// the files the editor writes.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumtrex {

extern const char* const kDateUnreadableText;  // "该日期格式不能被识别！"

// The twelve formats offered for the stamp's date; the first is the fallback
// after a date that cannot be read.
const QStringList& stamp_date_formats();

// A date written with a stamp pattern: "yyyy" (three or more y) four-digit
// year, "yy" (one or two y) two-digit year, "mm" / "m" month with / without a
// leading zero, "dd" / "d" day likewise (letters in either case); every other
// character, "年", "月", "日" and ":" included, is copied.
QString format_stamp_date(const QDate& date, const QString& pattern);

// The stamp text for a photo time "yyyy-mm-dd hh:mm:ss": the date in the
// pattern followed by one space when `with_date`, then the time as hh:mm:ss
// when `with_time`. nullopt when the photo time cannot be read as a date.
std::optional<QString> compose_date_text(const QString& photo_time, const QString& pattern, bool with_date,
                                         bool with_time);

// The time stamp of new file names: the date written with the stamp pattern, a
// space and the time as hh:mm:ss, keeping only the digits 0-9.
QString editor_time_stamp(const QDateTime& when, const QString& pattern);

// Where the editor writes a picture.
enum class OutputMode {
    Overwrite,  // "覆盖原文件": the source itself
    NewFile,    // "存为新文件": name.ext + "_" + time stamp + .ext beside the source
    Folder,     // "存到指定目录": a file of the same name in the chosen folder
};
QString output_path(OutputMode mode, const QString& source_path, const QString& out_dir, const QString& time_stamp);

}  // namespace lumtrex
