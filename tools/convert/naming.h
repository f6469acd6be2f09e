// Names of the files the converter writes.
#pragma once

#include <QString>

namespace lumtrex {

// The four of the format page first; today's formats after them.
enum class TargetFormat { Jpeg, Bmp, Tga, Gif, Png, Webp, Avif, Heic, Jxl, Tiff };

// ".JPG", ".BMP", ".TGA", ".GIF", ".PNG", ".WEBP", ".AVIF", ".HEIC", ".JXL" or ".TIF".
QString target_extension(TargetFormat f);
// The source name up to its last dot followed by the target extension. When the
// source already has that extension in other letter case (photo.jpg for JPEG),
// the source's own spelling is kept, so that overwriting replaces the source in
// place on a case-sensitive file system.
QString target_name(const QString& source_name, TargetFormat f);
// A new file's name: name + "_" + time stamp + the name's extension again
// (photo.JPG_20061231235959.JPG).
QString new_file_name(const QString& name, const QString& time_stamp);
// The digits of the current local date and time, yyyyMMddhhmmss.
QString time_stamp_now();
// True when the extension (with its dot, lower case) followed by ";" occurs in
// the picture extension list: the converter's test of which files it takes.
bool converter_accepts(const QString& file_name);

}  // namespace lumtrex
