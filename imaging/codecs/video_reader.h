// Frames of a video file at exact positions, through FFmpeg. Positions count the
// frames in the order they are shown, from 0 for the first frame shown, as the
// decoder hands them out: whatever time the stream starts at, however B-frames
// reorder them and whatever an edit list cuts away, frame k is the k-th picture
// FFmpeg's own tools number k. Where a seek lands, the frames are placed by
// their time at the stream's frame rate; a position between two frames (a frame
// shown longer) gives the frame that is on screen then.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumtrex {

class VideoReader {
public:
    enum class Status {
        Ok,
        End,    // the movie ends before the position asked for
        Error,  // not open, or the data cannot be decoded
    };

    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens a local video file (see ffmpeg_support.h for what is refused). False,
    // with a reason, when it holds no decodable video stream.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool is_open() const;

    // The natural picture size (sample aspect applied to the width).
    int width() const;
    int height() const;
    // Number of frames as the file states it (or its duration gives it); after
    // frame() has met the real end, the frames that really are there.
    std::int64_t length() const;
    double frame_rate() const;

    // The frame at `position`, scaled to w x h at 24 bits. Seeks when the
    // position lies behind or far ahead of the last one, else decodes forward.
    Status frame(std::int64_t position, int w, int h, Bitmap& out, QString* error = nullptr);

    // Whether the movie can be read to its end: false, with a reason, when
    // reading met a read error or its last pictures came with damaged data (a
    // file cut off). MPEG program streams decode their last key frame's group
    // again to tell; other files tell what the frames read so far showed.
    bool intact(QString* why = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace lumtrex
