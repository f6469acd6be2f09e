// Small test videos written with FFmpeg's encoders.
#pragma once

#include "imaging/pixels/bitmap.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <QString>

#include <functional>

namespace lumtrex::test {

// Writes `frames` solid frames of w x h, frame i in colour_of(i), at 25 frames a
// second through `muxer` ("avi", "mpeg", ...) with encoder `codec`, one key frame
// every `gop` frames. False when any step fails.
bool write_test_video(const QString& path, const char* muxer, AVCodecID codec, int w, int h, int frames,
                      const std::function<Rgb(int)>& colour_of, int gop = 12);

// What else a test movie may need.
struct VideoShape {
    int b_frames = 0;  // B-frames between reference frames (the encoder may use fewer)
    // Time of frame 0, in frames. Above 0 the stream starts late; below 0 the
    // first -first_frame frames come before time 0, and a QuickTime/MP4 file
    // cuts them away with an edit list.
    int first_frame = 0;
    int fps = 25;
};

// As above with a shape; frame i is still colour_of(i), in the order shown.
// `reorder_delay`, when given, receives the encoder's delay in frames (above 0
// when B-frames were really used).
bool write_test_video(const QString& path, const char* muxer, AVCodecID codec, int w, int h, int frames,
                      const std::function<Rgb(int)>& colour_of, int gop, const VideoShape& shape,
                      int* reorder_delay = nullptr);

}  // namespace lumtrex::test
