// First frame of a video file through FFmpeg.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QString>

namespace lumtrex {

// Opens the file (local files only; no protocol or device is ever opened, and
// playlists or file lists that would name further files are refused), decodes the
// first video frame and returns it at 24 bits.
ImageResult decode_video_first_frame(const QString& path);

}  // namespace lumtrex
