// What every reader on FFmpeg's libraries shares: a quiet log while decoding,
// owners for FFmpeg's objects, and opening a local video file safely.
// Internal to the codecs; FFmpeg's headers must be included before this one.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QString>

#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace lumtrex::ffmpeg {

// FFmpeg's log goes quiet while any decode is running and comes back afterwards.
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

struct InputClose {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using Input = std::unique_ptr<AVFormatContext, InputClose>;
using Decoder = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scaler = std::unique_ptr<SwsContext, ScaleFree>;

// "video: " and FFmpeg's text for an error code.
QString error_text(int err);

// An opened video: the container, its best video stream (every other stream
// discarded) and a decoder for it.
struct OpenVideo {
    Input input;
    Decoder decoder;
    int stream = -1;
};

// Opens a local file only: "file:" in front of the absolute path keeps any part
// of the name from being read as a protocol, and the whitelists keep the data
// from opening further files (playlists, concat lists, image sequences).
// `threads` is the decoder's thread count (0: as many as the machine has).
// Empty error on success.
QString open_video(const QString& path, int threads, OpenVideo& out);

// The decoded frame scaled to w x h at 24 bits into `out`. `scaler` keeps the
// scaling context between calls with the same sizes. Empty error on success.
QString to_bitmap(const AVFrame& frame, int w, int h, Scaler& scaler, Bitmap& out);

}  // namespace lumtrex::ffmpeg
