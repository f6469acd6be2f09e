/*
 * Wraps the FFmpeg steps the video readers share: opening a local file through a whitelisted
 * demuxer, choosing and opening the decoder for its best video stream, converting a decoded frame
 * to a 24-bit BGR bitmap, and muting FFmpeg's global log level. open_video fills an OpenVideo only
 * once every step has succeeded, and each owner frees what was made up to a failure. QuietLog
 * objects share one mutex-guarded counter: the first one built saves and silences the level, and
 * the last one destroyed puts it back, so overlapping decodes may start and end in any order.
 */
#include "imaging/codecs/ffmpeg_support.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include "imaging/files/native_path.h"


#include <cstring>
#include <mutex>

namespace lumtrex::ffmpeg {

namespace {

// Containers a video file of ours may be in. Playlist and list formats (hls,
// concat, image sequences...) are left out: they would open further files named
// inside the data.
constexpr const char* kDemuxers =
    "avi,mpeg,mpegts,mpegvideo,asf,mov,mp4,matroska,webm,flv,m4v,ogg,rm,dv,nut,h264,hevc,mjpeg,ivf";

// Shared by every QuietLog: `users` counts live objects and `saved` holds the level found when the
// count rose from zero.
struct LogState {
    std::mutex mutex;
    int users = 0;
    int saved = AV_LOG_INFO;
};
// A function-local static, so the state is built on first use and its construction is thread-safe.
LogState& log_state()
{
    static LogState s;
    return s;
}

// av_dict_free takes the address of the pointer, so the deleter hands it the address of its local
// copy.
struct DictFree {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

}  // namespace

QuietLog::QuietLog()
{
    LogState& s = log_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only the step from 0 to 1 reads and replaces the level; with two overlapping decoders the
    // second one only raises the count to 2.
    if (s.users++ == 0) {
        s.saved = av_log_get_level();
        av_log_set_level(AV_LOG_QUIET);
    }
}

QuietLog::~QuietLog()
{
    LogState& s = log_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The level is restored only when the last holder leaves, and the value restored is the one
    // read when the count left zero, not any level set in between.
    if (--s.users == 0)
        av_log_set_level(s.saved);
}

QString error_text(int err)
{
    // The zero fill makes buf an empty terminated string before av_strerror writes into it.
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QStringLiteral("video: %1").arg(QString::fromUtf8(buf));
}

QString open_video(const QString& path, int threads, OpenVideo& out)
{
    if (!is_file(path))
        return QStringLiteral("video: no such file");

    const QByteArray url = "file:" + path_to_native(absolute_path(path));
    AVDictionary* raw_opts = nullptr;
    av_dict_set(&raw_opts, "protocol_whitelist", "file", 0);
    av_dict_set(&raw_opts, "format_whitelist", kDemuxers, 0);

    AVFormatContext* raw_fmt = nullptr;
    int rc = avformat_open_input(&raw_fmt, url.constData(), nullptr, &raw_opts);
    // avformat_open_input replaces the dictionary with the entries it did not use; owning the
    // result here frees them on success and on failure alike.
    std::unique_ptr<AVDictionary, DictFree> left(raw_opts);  // what the demuxer did not take
    if (rc < 0)
        return error_text(rc);
    // From here on, the container is closed on every return.
    Input fmt(raw_fmt);

    if ((rc = avformat_find_stream_info(fmt.get(), nullptr)) < 0)
        return error_text(rc);
    const AVCodec* codec = nullptr;
    // The two -1 arguments ask for no particular stream and no related stream; `codec` receives
    // the decoder FFmpeg chose for the stream.
    const int stream = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return QStringLiteral("video: no video stream");
    // Cover art in an audio file is a still picture, not a movie.
    if (fmt->streams[stream]->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return QStringLiteral("video: no video stream");
    // Discarding the other streams makes the demuxer drop their packets, so the reader sees
    // packets of `stream` only.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != stream)
            fmt->streams[i]->discard = AVDISCARD_ALL;

    Decoder dec(avcodec_alloc_context3(codec));
    if (!dec)
        return QStringLiteral("video: out of memory");
    if ((rc = avcodec_parameters_to_context(dec.get(), fmt->streams[stream]->codecpar)) < 0)
        return error_text(rc);
    dec->thread_count = threads;
    if ((rc = avcodec_open2(dec.get(), codec, nullptr)) < 0)
        return error_text(rc);

    // Moved out only now, so a failure at any earlier step leaves `out` as it was.
    out.input = std::move(fmt);
    out.decoder = std::move(dec);
    out.stream = stream;
    return {};
}

QString to_bitmap(const AVFrame& frame, int w, int h, Scaler& scaler, Bitmap& out)
{
    if (frame.width <= 0 || frame.height <= 0 || w <= 0 || h <= 0)
        return QStringLiteral("video: invalid size");
    if (!out.reset(w, h, PixelFormat::Bit24))
        return QStringLiteral("video: out of memory or invalid size");
    // sws_getCachedContext reuses the released context when the sizes, formats and flags match,
    // and otherwise frees it and builds a new one. Ownership goes back to `scaler` straight away,
    // so after a null result the old context is already gone.
    SwsContext* sws = sws_getCachedContext(scaler.release(), frame.width, frame.height, AVPixelFormat(frame.format),
                                           w, h, AV_PIX_FMT_BGR24,
                                           SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                           nullptr);
    scaler.reset(sws);
    if (!sws)
        return QStringLiteral("video: unsupported pixel format");

    // The scaler may write whole SIMD blocks past a row's end, so it fills its
    // own aligned buffer and the rows are copied into the bitmap's padded rows.
    std::uint8_t* dst[4] = {};
    int dst_stride[4] = {};
    if (av_image_alloc(dst, dst_stride, w, h, AV_PIX_FMT_BGR24, 32) < 0)
        return QStringLiteral("video: out of memory");
    std::unique_ptr<std::uint8_t, decltype(&av_free)> dst_owner(dst[0], &av_free);
    // sws_scale returns the number of output rows written; any count other than h means a partial
    // conversion.
    if (sws_scale(sws, frame.data, frame.linesize, 0, frame.height, dst, dst_stride) != h)
        return QStringLiteral("video: cannot convert the frame");
    // Each row copies w*3 bytes and leaves out the buffer's alignment padding; for example, w =
    // 100 gives 300 bytes taken from rows 320 bytes apart.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.row(y), dst[0] + std::size_t(y) * std::size_t(dst_stride[0]), std::size_t(w) * 3);
    return {};
}

}  // namespace lumtrex::ffmpeg
