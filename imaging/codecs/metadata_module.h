// The metadata module: the program's use of exiv2 (photo time, copying metadata
// into a JPEG written), opened at the first call that needs it; see
// codec_module.h. exiv2 and what it pulls in cost more to load than an info run
// on a picture without metadata takes.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace lumtrex {

struct MetadataFunctions {
    int version;
    QString (*exif_date_time)(const QString& path);
    bool (*copy_metadata_into_jpeg)(const QString& source, QByteArray& jpeg, int width, int height);
    void (*prepare_exiv2)();
    QString (*exif_date_time_of_block)(const QByteArray& exif);
    bool (*metadata_blocks_for)(const QString& source, const QByteArray& exif, const QByteArray& xmp, int width,
                                int height, QByteArray& exif_out, QByteArray& xmp_out);
    bool (*embed_metadata_blocks)(QByteArray& file, const QByteArray& exif, const QByteArray& xmp);
};

constexpr int kMetadataModuleVersion = 2;
constexpr const char* kMetadataModule = "lumtrex_metadata.so";
constexpr const char* kMetadataEntry = "lumtrex_metadata_functions";

// The text of the EXIF DateTime tag; empty when the file has none or exiv2
// cannot read it (or the module cannot be loaded).
QString exif_date_time(const QString& path);

// The EXIF DateTime of an EXIF block (from its TIFF header on); empty when none.
QString exif_date_time_of_block(const QByteArray& exif);

// The EXIF (from its TIFF header on) and XMP blocks to write with a new picture
// of width x height made from a source: the blocks `exif` and `xmp` when either
// is given (a format exiv2 does not read, whose container gave them), else those
// exiv2 reads from the file `source`. The records are made to describe the new
// pixels (orientation 1, the new size, no stale thumbnail). False when there is
// nothing to carry.
bool metadata_blocks_for(const QString& source, const QByteArray& exif, const QByteArray& xmp, int width, int height,
                         QByteArray& exif_out, QByteArray& xmp_out);

// Puts EXIF and XMP blocks into a JPEG, PNG or TIFF file held in memory,
// replacing what it had. False, `file` unchanged, when that cannot be done.
bool embed_metadata_blocks(QByteArray& file, const QByteArray& exif, const QByteArray& xmp);

// False only when the file's first bytes show a format from which exiv2 reads no
// EXIF at all (BMP, GIF), or a PNG without any chunk that can carry it (an eXIf
// chunk, or a text chunk keyed "Raw profile type ..."); then exif_date_time would
// give nothing and exiv2 need not be loaded. True whenever in doubt.
bool may_hold_exif(const QString& path);

// The file name to hand to exiv2: the absolute path, so that no name is ever
// taken for a URL. (Inside the module.)
std::string exiv2_path(const QString& path);

}  // namespace lumtrex
