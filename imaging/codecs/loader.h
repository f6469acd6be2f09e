// Loading picture files: the preview's general reader and the tools'
// picture-type registry.
#pragma once

#include "imaging/codecs/image_result.h"
#include "imaging/codecs/jpeg_codec.h"

#include <QString>
#include <QStringList>

namespace lumtrex {

// The message every failed load shows.
extern const char* const kLoadFailedText;  // "不能识别的格式或者有其它程序正使用此文件，打开出错！"

// The preview's general reader: every family of the picture extensions. Bilevel
// pictures come back with 1 bit per pixel, a GIF's first frame with 8, a video's
// first frame and every other picture with 24 (32 where the picture has alpha).
// `depth` reports the pixel format of what was decoded.
ImageResult load_preview(const QString& path);

// Extensions (without dot, lower case) the picture-type registry decodes.
const QStringList& registry_extensions();
// The registry's load: the extension ("zeb" read as "tga") picks the decoder; an
// extension it does not know gives "Unknown picture file extension (.%s)". Pictures
// keep the depth they were stored at (an 8-bit BMP gives 8 bits, a 32-bit Targa 32,
// a GIF its first frame at 8 bits).
ImageResult load_registered(const QString& path, JpegScale jpeg_scale = JpegScale::Full);

// The registry's load, except that picture extensions the registry does not know
// (JPEG 2000, camera raw, ...) go through the preview's reader.
ImageResult load_any(const QString& path);
// How the editor and the converter load one picture: load_any, with a GIF's
// first frame drawn over white at 24 bits.
ImageResult load_tool_picture(const QString& path);

// Files larger than this are not read into memory whole (no picture of the
// supported formats comes near it; videos are read by FFmpeg from the file).
inline constexpr qint64 kMaxFileBytes = qint64(1) << 31;

// Reads a whole file for a decoder; false with an error text when it cannot.
bool read_file_bytes(const QString& path, QByteArray& out, QString* error = nullptr);

}  // namespace lumtrex
