// Carrying a photo's metadata into a JPEG the program writes.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrex {

// Copies the EXIF, IPTC and XMP of `source` (any file exiv2 can read) into the JPEG
// held in `jpeg`: orientation set to 1, pixel dimensions set to width x height, the
// embedded thumbnail dropped. Leaves `jpeg` unchanged and returns false when the
// source has no metadata or cannot be read.
bool copy_metadata_into_jpeg(const QString& source, QByteArray& jpeg, int width, int height);

}  // namespace lumtrex
