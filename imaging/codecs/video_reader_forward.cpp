// The program's side of VideoReader: the reader itself lives in the long-tail
// module (long_tail.h), opened when the first reader is made.
#include "imaging/codecs/long_tail.h"
#include "imaging/codecs/video_reader.h"

namespace lumtrex {

// load_error keeps the message from long_tail_codecs so that open, frame and intact can report it
// later; reader is only ever set after codecs was found non-null, so every call through codecs
// below is guarded by the reader check.
struct VideoReader::Impl {
    const LongTailCodecs* codecs = nullptr;
    void* reader = nullptr;  // made by the module; nullptr when it cannot be loaded
    QString load_error;
};

VideoReader::VideoReader() : d_(std::make_unique<Impl>())
{
    // When this returns null, reader stays null and every member falls back to its failure value:
    // false, zero, Status::Error or the stored load_error.
    d_->codecs = long_tail_codecs(&d_->load_error);
    if (d_->codecs)
        d_->reader = d_->codecs->video_new();
}

VideoReader::~VideoReader()
{
    // Only a reader the module made is handed back to it for deletion.
    if (d_->reader)
        d_->codecs->video_delete(d_->reader);
}

bool VideoReader::open(const QString& path, QString* error)
{
    if (!d_->reader) {
        if (error)
            *error = d_->load_error;
        return false;
    }
    return d_->codecs->video_open(d_->reader, path, error);
}

void VideoReader::close()
{
    if (d_->reader)
        d_->codecs->video_close(d_->reader);
}

// Without a reader all of these report an empty video: not open, zero size, zero length and a
// frame rate of 0.0.
bool VideoReader::is_open() const { return d_->reader && d_->codecs->video_is_open(d_->reader); }
int VideoReader::width() const { return d_->reader ? d_->codecs->video_width(d_->reader) : 0; }
int VideoReader::height() const { return d_->reader ? d_->codecs->video_height(d_->reader) : 0; }
std::int64_t VideoReader::length() const { return d_->reader ? d_->codecs->video_length(d_->reader) : 0; }
double VideoReader::frame_rate() const { return d_->reader ? d_->codecs->video_frame_rate(d_->reader) : 0.0; }

VideoReader::Status VideoReader::frame(std::int64_t position, int w, int h, Bitmap& out, QString* error)
{
    if (!d_->reader) {
        if (error)
            *error = d_->load_error;
        return Status::Error;
    }
    // The module's integer result is cast straight to Status, so its codes must use Status's
    // numbering.
    return Status(d_->codecs->video_frame(d_->reader, position, w, h, out, error));
}

bool VideoReader::intact(QString* why)
{
    if (!d_->reader) {
        if (why)
            *why = d_->load_error;
        return false;
    }
    return d_->codecs->video_intact(d_->reader, why);
}

}  // namespace lumtrex
