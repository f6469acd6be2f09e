// savepic: the one operation that writes a picture file.
#pragma once

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/quantize.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

class Prompt;

extern const char* const kSaveFailedText;  // "保存失败！文件属性可能为只读或磁盘空间不足。请检查！"
extern const char* const kTargaDepthQuestion;

struct SaveOptions {
    int pic_bits = 24;       // the depth the picture was loaded at
    int jpeg_quality = 90;   // 0..100
    GifPalette gif_palette = GifPalette::Adaptive;
    // The colour profile (ICC bytes) of the picture's source: the pixels mean
    // colours in it, so it goes into every format that can carry it (JPEG, PNG,
    // TIFF). Empty: none.
    QByteArray icc_profile;
    // A finished JPEG of the picture made without re-encoding (a lossless
    // transform of the source, with its profile): written instead of encoding
    // `bmp` when the target is a JPEG; the metadata is carried over as usual.
    QByteArray jpeg_data;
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
enum class SaveGroup {
    Targa = 1, Pcx, Tiff, Psd, Gif, Sgi, Autodesk, PhotoCd, Pnm, DrHalo, Rla, Jpeg, Png, Bmp, General
};
SaveGroup save_group(const QString& source_name);

// Writes `bmp` to `target_name` in the format of `source_name`'s extension at the
// depth of `opt.pic_bits`. A format without alpha gets a picture with
// transparency laid over white. A target name too long for the file system is
// refused with name_too_long_text. The file is written beside the target under a temporary
// name and renamed over it only when complete, so a failure leaves any existing
// target as it was. Failures are shown through `prompt` and return false; nothing
// is thrown. A BMP below 24 bits changes `bmp` to the reduced picture.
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

}  // namespace lumtrex
