// savepic: the one operation that writes a picture file.
#pragma once

#include "imaging/codecs/modern_codecs.h"
#include "imaging/files/keep_original.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

class Prompt;

extern const char* const kSaveFailedText;  // "保存失败！文件属性可能为只读或磁盘空间不足。请检查！"
extern const char* const kTargaDepthQuestion;
extern const char* const kOriginalNotKeptText;  // "原文件无法放入回收站，未被覆盖："

struct SaveOptions {
    int pic_bits = 24;       // the depth the picture was loaded at
    int jpeg_quality = 90;   // 0..100
    GifPalette gif_palette = GifPalette::Adaptive;
    // Runs on a file the save is about to replace (keep_original.h); none: replaced outright.
    KeepOriginal keep_original;
    // The colour profile (ICC bytes) of the picture's source: the pixels mean
    // colours in it, so it goes into every format that can carry it (JPEG, PNG,
    // TIFF). Empty: none.
    QByteArray icc_profile;
    // A finished JPEG of the picture made without re-encoding (a lossless
    // transform of the source, with its profile): written instead of encoding
    // `bmp` when the target is a JPEG; the metadata is carried over as usual.
    QByteArray jpeg_data;
    // How WebP, AVIF, HEIC and JPEG XL are encoded.
    EncodeSettings encode;
    // The file whose EXIF and XMP the new file carries; empty: `source_name`.
    // (The converter names the target as the format's source.)
    QString metadata_source;
};

// The longest file name (one path component) the file systems take, in bytes.
constexpr int kMaxNameBytes = 255;
// Whether the last component of `path` is longer than a file system takes.
bool name_too_long(const QString& path);
// The message for a new file whose name is too long, naming the file.
QString name_too_long_text(const QString& path);

// Writer groups, tested in this order against the lower-cased extension of the
// source name; an extension matches a group when it occurs as a substring of the
// group text.
// Today's formats (WebP, AVIF, HEIC/HEIF, JPEG XL) follow, matched by their
// whole extension (".avi" is no AVIF), where this build has their library.
enum class SaveGroup {
    Targa = 1, Pcx, Tiff, Psd, Gif, Sgi, Autodesk, PhotoCd, Pnm, DrHalo, Rla, Jpeg, Png, Bmp,
    Webp, Avif, Heif, Jxl, General
};
SaveGroup save_group(const QString& source_name);

// Writes `bmp` to `target_name` in the format of `source_name`'s extension at the
// depth of `opt.pic_bits`. A format without alpha gets a picture with
// transparency laid over white. A target name too long for the file system is
// refused with name_too_long_text. The file is written beside the target under a temporary
// name and renamed over it only when complete, so a failure leaves any existing
// target as it was. An existing target is first handed to `opt.keep_original`;
// when that refuses, the target stays and kOriginalNotKeptText with the file's
// name and the reason is shown. Failures are shown through `prompt` and return
// false; nothing is thrown. A BMP below 24 bits changes `bmp` to the reduced picture.
bool savepic(const QString& source_name, const QString& target_name, Bitmap& bmp,
             const SaveOptions& opt, Prompt& prompt);

// Writes bytes to `path` through a temporary file in the same folder, which takes
// the target's name only when complete: an unnamed file (O_TMPFILE) where the
// file system has it, else a short temporary name, so a target of any length
// works. An existing target keeps its permissions; a symbolic link is written
// through (the file it leads to is replaced, the link stays). A target that
// exists but may not be written is refused. False (target untouched) on any failure.
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The same, the written file getting the permission bits `mode` (0600, ...) whether
// or not the target existed; the process's umask is neither read nor changed, so
// this is safe on a worker thread.
bool write_file_atomically_as(const QString& path, const QByteArray& bytes, unsigned mode, QString* error = nullptr);

enum class WriteOutcome {
    Written,
    Failed,   // nothing changed; *error says why
    NotKept,  // `keep` refused the existing target, which stays; *error is the whole message for the user
};
// write_file_atomically, handing an existing target to `keep` once the new file
// is complete and just before it takes the name (no `keep`: replaced outright).
// When the new file then cannot take the name, the keeping is undone.
WriteOutcome write_file_keeping(const QString& path, const QByteArray& bytes, const KeepOriginal& keep,
                                QString* error = nullptr);
// The message of a refused keeping: kOriginalNotKeptText, the file, the reason.
QString original_not_kept_text(const QString& path, const QString& why);

}  // namespace lumtrex
