// The colour profile embedded in a picture file. A phone's photo in Display P3
// says so only through its profile: a copy written without it shows duller,
// wrong colours, so every writer that can carry one is handed the source's.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrex {

// The largest profile a JPEG can carry: 255 APP2 markers of 65,519 bytes.
constexpr qsizetype kMaxIccBytes = qsizetype(255) * 65519;

// The ICC profile embedded in a file's bytes: a JPEG's APP2 "ICC_PROFILE"
// chunks put together in their sequence order, a PNG's iCCP chunk inflated, or
// the ICC tag of a TIFF's first page, or the profile a HEIF, AVIF, WebP or JPEG XL
// container holds. Empty when the file has none, when the
// chunks are incomplete or inconsistent, or when the bytes are no ICC profile
// (see icc_profile_sound).
QByteArray icc_profile_of(const QByteArray& file);
// icc_profile_of the file at `path`; only the part of a JPEG or PNG before its
// pixel data is read.
QByteArray icc_profile_of_file(const QString& path);
// Whether `profile` is shaped as an ICC profile: at least its 128-byte header,
// the size the header declares equal to its length, the "acsp" signature in
// place, and no larger than a JPEG can carry.
bool icc_profile_sound(const QByteArray& profile);
// The colour space of the pixels a profile describes: "RGB ", "GRAY", "CMYK", ...
// (four characters); empty for a profile that is not sound.
QByteArray icc_colour_space(const QByteArray& profile);

}  // namespace lumtrex
