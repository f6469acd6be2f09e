// The one exported function of the long-tail codec module: the table of its
// decoders and encoders (see long_tail.h).
#include "imaging/codecs/long_tail.h"
#include "imaging/codecs/magick_codec.h"
#include "imaging/codecs/raw_codec.h"
#include "imaging/codecs/video_frame.h"
#include "imaging/codecs/video_reader.h"

namespace {

using lumtrex::VideoReader;
// Each handle that crosses the table is a VideoReader made by video_new, and these casts turn it
// back. The const overload serves the read-only queries.
VideoReader* reader(void* h) { return static_cast<VideoReader*>(h); }
const VideoReader* reader(const void* h) { return static_cast<const VideoReader*>(h); }

// The reader is allocated and deleted inside the module, so both happen in the same shared object.
// The program must pair each video_new with one video_delete.
void* video_new() { return new VideoReader; }
void video_delete(void* h) { delete reader(h); }
bool video_open(void* h, const QString& path, QString* error) { return reader(h)->open(path, error); }
void video_close(void* h) { reader(h)->close(); }
bool video_is_open(const void* h) { return reader(h)->is_open(); }
int video_width(const void* h) { return reader(h)->width(); }
int video_height(const void* h) { return reader(h)->height(); }
std::int64_t video_length(const void* h) { return reader(h)->length(); }
double video_frame_rate(const void* h) { return reader(h)->frame_rate(); }
// `h` is already the handle, so the height is named `h_`; the reader's frame result is converted
// to int for the table's plain signature.
int video_frame(void* h, std::int64_t position, int w, int h_, lumtrex::Bitmap& out, QString* error)
{
    return int(reader(h)->frame(position, w, h_, out, error));
}
bool video_intact(void* h, QString* why) { return reader(h)->intact(why); }

}  // namespace

// extern "C" keeps the name unmangled so the program can find it by kLongTailEntry, and default
// visibility exports it from the module.
extern "C" __attribute__((visibility("default"))) const lumtrex::LongTailCodecs* lumtrex_long_tail_codecs()
{
    // The function-local static is built once and lives as long as the module. The positional
    // initializer must follow LongTailCodecs member for member, with version first.
    static const lumtrex::LongTailCodecs table = {
        lumtrex::kLongTailVersion,
        lumtrex::decode_magick,
        lumtrex::encode_magick,
        lumtrex::magick_can_write,
        lumtrex::decode_raw,
        lumtrex::decode_video_first_frame,
        video_new,
        video_delete,
        video_open,
        video_close,
        video_is_open,
        video_width,
        video_height,
        video_length,
        video_frame_rate,
        video_frame,
        video_intact,
    };
    return &table;
}
