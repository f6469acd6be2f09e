// Which files are pictures: the extension lists and the kind test.
#pragma once

#include <QString>

namespace lumtrex {

// Extensions shown and treated as pictures.
extern const char* const kPicExts;
// Extensions the one-click transforms and the editor command accept.
extern const char* const kConvExts;
// Pictures the batch editor's list and the converter's pages take: the formats
// that are read and written back in their own format.
extern const char* const kToolExts;
// Movies the movie-stills tool takes: the containers people's movies come in.
extern const char* const kMovieExts;

// The file's extension with its dot, lower-cased (".JPG" gives ".jpg"); empty when
// the file name has no dot.
QString file_ext(const QString& path);
// True when `ext` (with its dot, lower case) equals the extension of an entry of a
// ";"-separated list of "*" + extension patterns, the last entry included.
bool ext_in_list(const QString& ext, const QString& list);
// file_ext(path) tested against the list; false for a name without extension.
bool has_kind(const QString& path, const QString& list);
// The extensions of a list for a message: ".avi, .mpeg, .mpg".
QString ext_list_text(const QString& list);

}  // namespace lumtrex
