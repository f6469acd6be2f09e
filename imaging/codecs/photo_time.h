// The photo time of a picture file.
#pragma once

#include <QDateTime>
#include <QString>

namespace lumtrex {

// "yyyy-mm-dd hh:mm:ss": the EXIF/TIFF DateTime tag (306) read without decoding
// pixels; a tag that cannot be read as a date gives the current time; no tag (or a
// file exiv2 cannot read) gives the file's creation time: the earlier of its birth
// time (where the file system records one) and its modification time, in local time. Empty when the file does not exist
// or cannot be examined at all. Safe to call from several threads.
QString read_photo_time(const QString& path);

// Parses "yyyy-mm-dd hh:mm:ss", the date parts separated by "-" or ":" (as the EXIF
// tag writes them) and the time parts by ":"; the seconds, or the whole time, may be
// left out. Gives a local date-time, invalid when the text is not a real date and time.
// A time inside the local summer-time gap is moved forward by the gap (02:30 on the
// day clocks jump from 02:00 to 03:00 gives 03:30).
QDateTime parse_photo_time(const QString& text);

// Prepares exiv2 once per process: its log muted and its XMP registry made safe for
// several threads. Every function here that uses exiv2 calls it first.
void prepare_exiv2();

}  // namespace lumtrex
