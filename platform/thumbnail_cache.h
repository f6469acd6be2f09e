// The thumbnail cache Linux desktop programs share: 128-pixel PNG files in
// $XDG_CACHE_HOME/thumbnails/normal, each named by the MD5 of its picture's
// file URI and carrying the URI and the picture's modification time in the
// text chunks "Thumb::URI" and "Thumb::MTime".
//
// An entry counts only when its URI and time (and its "Thumb::Size" where it has
// one) match the file as it is now and its PNG is whole; our own entries also
// record the file's change time, because the program rewrites photos keeping
// their modification time (a rotated JPEG keeps its photo time); anything else is
// treated as missing and replaced by the next store. Entries are written through
// a temporary file renamed over the old one (not flushed to the disk: a lost
// entry is made again), the folders 0700 and the files 0600.
//
// Thread rules: every function may run on any thread; an object holds only its
// folder name, so one may be shared by threads that read it.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <optional>

namespace lumtrex {

// What identifies the version of a file an entry was made from.
struct FileStamp {
    qint64 mtime = 0;  // seconds since the epoch
    qint64 size = 0;   // bytes
    qint64 ctime = 0;  // seconds since the epoch of the last change of the file's inode
};

struct CachedThumbnail {
    Bitmap picture;   // at most 128 x 128 (as the entry stores it: 24 or 32 bits)
    QSize full_size;  // the picture's own size when the entry records it, else the thumbnail's
};

class ThumbnailCache {
public:
    static constexpr int kSize = 128;  // the longer side of a "normal" thumbnail

    // $XDG_CACHE_HOME/thumbnails/normal; ~/.cache stands in for an unset or
    // relative $XDG_CACHE_HOME.
    static QString default_folder();
    explicit ThumbnailCache(QString folder = default_folder());
    const QString& folder() const { return folder_; }

    // The stamp of a regular file; none when it cannot be read.
    static std::optional<FileStamp> stamp_of(const QString& file);
    // "file://" and the absolute path, every byte outside the characters a path
    // may hold percent-encoded, as the desktop's file managers write it.
    static QByteArray file_uri(const QString& file);
    // Where the entry of `file` lives.
    QString entry_path(const QString& file) const;
    // False for files inside the thumbnail folders themselves, which are never
    // given thumbnails.
    bool may_cache(const QString& file) const;

    // The entry of `file` when it is valid for `stamp`.
    std::optional<CachedThumbnail> lookup(const QString& file, const FileStamp& stamp) const;
    // Writes the entry of `file` (a 24- or 32-bit picture of at most 128 x 128)
    // for the version `stamp`; false when it could not be written, which leaves
    // the old entry as it was.
    bool store(const QString& file, const FileStamp& stamp, const Bitmap& picture, QSize full_size) const;

private:
    // Where the entry of the file with this URI lives.
    QString path_of_entry(const QByteArray& uri) const;

    QString folder_;
};

// PNG text chunks. png_text reads every tEXt and uncompressed iTXt chunk; none
// when the file is no PNG or a chunk is cut short or fails its CRC.
std::optional<QHash<QByteArray, QByteArray>> png_text(const QByteArray& png);
// The PNG with tEXt chunks of the given keys and values inserted after its
// header chunk; empty when `png` does not start with one.
QByteArray png_with_text(const QByteArray& png, const QList<QPair<QByteArray, QByteArray>>& text);

}  // namespace lumtrex
