// The table of entry points of the long-tail codec module (ImageMagick, camera
// raw, video frames through FFmpeg). Those libraries and what they pull in are
// well over a hundred shared objects; loading them costs more than most commands
// take, so they live in a module of their own that the program opens at the
// first call that needs one of them (long_tail.cpp). Both sides are built from
// this one header by the same build.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lumtrex {

struct LongTailCodecs {
    int version;  // kLongTailVersion of the build that made the module
    ImageResult (*decode_magick)(const QByteArray& file, const char* coder);
    bool (*encode_magick)(const Bitmap& bmp, const char* coder, int bits, QByteArray& out);
    bool (*magick_can_write)(const char* coder);
    ImageResult (*decode_raw)(const QByteArray& file);
    ImageResult (*decode_video_first_frame)(const QString& path);
    // VideoReader, through an opaque handle made by video_new.
    void* (*video_new)();
    void (*video_delete)(void* reader);
    bool (*video_open)(void* reader, const QString& path, QString* error);
    void (*video_close)(void* reader);
    bool (*video_is_open)(const void* reader);
    int (*video_width)(const void* reader);
    int (*video_height)(const void* reader);
    std::int64_t (*video_length)(const void* reader);
    double (*video_frame_rate)(const void* reader);
    int (*video_frame)(void* reader, std::int64_t position, int w, int h, Bitmap& out, QString* error);
    bool (*video_intact)(void* reader, QString* why);
};

// Raised whenever the table or a type that crosses it changes.
constexpr int kLongTailVersion = 3;

// File name of the module, and the name of its one exported function, which
// returns the table.
constexpr const char* kLongTailModule = "lumtrex_longtail.so";
constexpr const char* kLongTailEntry = "lumtrex_long_tail_codecs";

// The module's table, loaded at the first call (thread-safe); nullptr when the
// module cannot be found or loaded, with the reason in `error`.
const LongTailCodecs* long_tail_codecs(QString* error = nullptr);

}  // namespace lumtrex
