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

}  // namespace lumtrex::test
