// The photo time of a picture file.
#pragma once

#include <QDateTime>
#include <QString>

namespace lumtrex {

// "yyyy-mm-dd hh:mm:ss": the EXIF/TIFF DateTime tag (306) read without decoding
// pixels; an unreadable tag gives the current time; no tag gives the file's birth
// time where the file system records one, else its modification time, in local time.
// Empty when the file cannot be examined at all.
QString read_photo_time(const QString& path);
// Parses "yyyy-mm-dd hh:mm:ss" (also with ":" as date separator); invalid when it cannot.
QDateTime parse_photo_time(const QString& text);

}  // namespace lumtrex
