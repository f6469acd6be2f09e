// File names as bytes. On Linux a name is any string of bytes, and not every one
// is UTF-8 ("caf\xe9.jpg" from an old Latin-1 system). Qt decodes names lossily,
// so the program carries names in a QString of its own making: the UTF-8 text
// where the bytes are valid UTF-8, and each byte of an invalid sequence as the
// lone surrogate U+DC80 + byte. Such a string goes back to the very same bytes,
// and valid names read exactly as Qt reads them. Only the screen shows the
// escaped bytes, as the replacement character.
//
// Qt's file-system queries (QFileInfo::exists, isFile, absoluteFilePath of a
// relative name, QDir listings, QFile opened by name) go through Qt's own lossy
// encoding: the calls below stand in for them on every path a picture travels.
// QFileInfo's pure text functions (fileName, suffix, path) and QDir::cleanPath
// keep the escapes and stay fine.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace lumtrex {

// The bytes of a name as a path string: UTF-8 where valid, escaped bytes elsewhere.
QString path_from_native(const QByteArray& bytes);
QString path_from_native(const char* bytes);
// argv[first] .. argv[argc - 1] as paths: a program's arguments with the bytes
// of file names kept (QCoreApplication::arguments turns bytes that are no valid
// UTF-8 into U+FFFD).
QStringList paths_from_native(int argc, char** argv, int first);
// The inverse: the name's bytes (lone U+DC80..U+DCFF back to their byte, the rest UTF-8).
QByteArray path_to_native(const QString& path);
// The name for the screen: escaped bytes shown as U+FFFD.
QString path_for_display(const QString& path);
// True when the path holds escaped bytes (the name is not valid UTF-8).
bool has_escaped_bytes(const QString& path);

// "file://" and the absolute path's bytes, every byte outside the characters a
// path may hold percent-encoded, as the desktop's file managers write it. Unlike
// the path itself, this names a file whose name is no valid UTF-8 exactly, in
// plain ASCII, for the desktop's programs.
QByteArray file_uri(const QString& path);

// The absolute, cleaned form of a path (relative ones from the current folder),
// keeping escaped bytes, unlike QFileInfo::absoluteFilePath.
QString absolute_path(const QString& path);
// The folder part of absolute_path(path).
QString absolute_folder(const QString& path);
// absolute_path(path), or where that holds escaped bytes, the nearest folder
// above it whose path is valid UTF-8 (for what only takes text, like settings).
QString nearest_text_path(const QString& path);

struct PathStat {
    bool exists = false;
    bool is_file = false;  // a regular file
    bool is_dir = false;
    bool is_link = false;  // only when not followed
    qint64 size = 0;
    QDateTime modified;
};
// stat(2) (or lstat(2) when `follow_links` is false) of the name's bytes.
PathStat path_stat(const QString& path, bool follow_links = true);
bool path_exists(const QString& path);  // anything by that name, a dangling link too
bool is_file(const QString& path);       // a regular file (links followed)
bool is_dir(const QString& path);        // a folder (links followed)

// Opens the file by its bytes for reading and hands the descriptor to `file`,
// which closes it. On failure *error (if given) says why.
bool open_for_reading(QFile& file, const QString& path, QString* error = nullptr);

// A path as it is shown (path_for_display, or Qt's own decoding: the bytes
// of a name that is no valid UTF-8 became U+FFFD) turned into the path of the
// entry on disk. The path itself where it names an entry or holds no U+FFFD; unchanged
// too when no entry, or more than one, shows as that name.
QString path_on_disk(const QString& listed);

// The names in a folder (without "." and ".."), unsorted; empty when it cannot be read.
QStringList folder_names(const QString& folder);
// Creates the folder and its missing parents (new ones with `mode`, less the
// umask); true when the folder is there.
bool make_folders(const QString& folder, unsigned mode = 0777);
// Creates the one folder; false when its parent is missing or anything has that name.
bool make_folder(const QString& folder);

}  // namespace lumtrex
