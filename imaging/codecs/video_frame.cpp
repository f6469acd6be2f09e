#include "imaging/codecs/video_frame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QFileInfo>

#include <cstring>
#include <memory>
#include <mutex>

namespace lumtrex {

namespace {

// Containers a video file of ours may be in. Playlist and list formats (hls,
// concat, image sequences...) are left out: they would open further files named
// inside the data.
constexpr const char* kDemuxers =
    "avi,mpeg,mpegts,mpegvideo,asf,mov,mp4,matroska,webm,flv,m4v,ogg,rm,dv,nut,h264,hevc,mjpeg,ivf";

// Packets read while looking for the first picture before the file is given up.
constexpr int kMaxPackets = 5000;

// FFmpeg's log goes quiet while any decode is running and comes back afterwards.
class QuietLog {
public:
    QuietLog()
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (users()++ == 0) {
            saved() = av_log_get_level();
            av_log_set_level(AV_LOG_QUIET);
        }
    }
    ~QuietLog()
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (--users() == 0)
            av_log_set_level(saved());
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static int& users()
    {
        static int n = 0;
        return n;
    }
    static int& saved()
    {
        static int level = AV_LOG_INFO;
        return level;
    }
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
struct DictFree {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

QString av_text(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QStringLiteral("video: %1").arg(QString::fromUtf8(buf));
}

// Decodes until the first picture comes out. 0 on success, else an AVERROR.
int first_frame(AVFormatContext* fmt, AVCodecContext* dec, int stream, AVFrame* frame)
{
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    if (!pkt)
        return AVERROR(ENOMEM);
    for (int read = 0; read < kMaxPackets; ++read) {
        const int rc = av_read_frame(fmt, pkt.get());
        if (rc < 0)
            break;  // end of file or read error: drain what the decoder holds
        if (pkt->stream_index == stream) {
            const int sent = avcodec_send_packet(dec, pkt.get());
            av_packet_unref(pkt.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return sent;
            const int got = avcodec_receive_frame(dec, frame);
            if (got == 0)
                return 0;
            if (got != AVERROR(EAGAIN) && got != AVERROR_INVALIDDATA)
                return got;
        } else {
            av_packet_unref(pkt.get());
        }
    }
    avcodec_send_packet(dec, nullptr);
    const int got = avcodec_receive_frame(dec, frame);
    return got == AVERROR_EOF ? AVERROR_INVALIDDATA : got;
}

}  // namespace

ImageResult decode_video_first_frame(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return ImageResult::fail(QStringLiteral("video: no such file"));
    QuietLog quiet;

    // "file:" in front of the absolute path keeps any part of the name from being
    // read as a protocol; the whitelists keep the data from opening anything else.
    const QByteArray url = "file:" + info.absoluteFilePath().toUtf8();
    AVDictionary* raw_opts = nullptr;
    av_dict_set(&raw_opts, "protocol_whitelist", "file", 0);
    av_dict_set(&raw_opts, "format_whitelist", kDemuxers, 0);
    std::unique_ptr<AVDictionary, DictFree> opts(raw_opts);

    AVFormatContext* raw_fmt = nullptr;
    raw_opts = opts.release();
    int rc = avformat_open_input(&raw_fmt, url.constData(), nullptr, &raw_opts);
    opts.reset(raw_opts);  // what the demuxer did not take
    if (rc < 0)
        return ImageResult::fail(av_text(rc));
    std::unique_ptr<AVFormatContext, InputClose> fmt(raw_fmt);

    if ((rc = avformat_find_stream_info(fmt.get(), nullptr)) < 0)
        return ImageResult::fail(av_text(rc));
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return ImageResult::fail(QStringLiteral("video: no video stream"));
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != stream)
            fmt->streams[i]->discard = AVDISCARD_ALL;

    std::unique_ptr<AVCodecContext, CodecFree> dec(avcodec_alloc_context3(codec));
    if (!dec)
        return ImageResult::fail(QStringLiteral("video: out of memory"));
    if ((rc = avcodec_parameters_to_context(dec.get(), fmt->streams[stream]->codecpar)) < 0)
        return ImageResult::fail(av_text(rc));
    dec->thread_count = 1;
    if ((rc = avcodec_open2(dec.get(), codec, nullptr)) < 0)
        return ImageResult::fail(av_text(rc));

    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame)
        return ImageResult::fail(QStringLiteral("video: out of memory"));
    if ((rc = first_frame(fmt.get(), dec.get(), stream, frame.get())) < 0)
        return ImageResult::fail(av_text(rc));

    const int w = frame->width, h = frame->height;
    Bitmap bmp;
    if (w <= 0 || h <= 0 || !bmp.reset(w, h, PixelFormat::Bit24))
        return ImageResult::fail(QStringLiteral("video: out of memory or invalid size"));
    std::unique_ptr<SwsContext, ScaleFree> sws(
        sws_getContext(w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGR24,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!sws)
        return ImageResult::fail(QStringLiteral("video: unsupported pixel format"));

    // The scaler may write whole SIMD blocks past a row's end, so it fills its
    // own aligned buffer and the rows are copied into the bitmap's padded rows.
    std::uint8_t* dst[4] = {};
    int dst_stride[4] = {};
    if (av_image_alloc(dst, dst_stride, w, h, AV_PIX_FMT_BGR24, 32) < 0)
        return ImageResult::fail(QStringLiteral("video: out of memory"));
    std::unique_ptr<std::uint8_t, decltype(&av_free)> dst_owner(dst[0], &av_free);
    if (sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, dst_stride) != h)
        return ImageResult::fail(QStringLiteral("video: cannot convert the frame"));
    for (int y = 0; y < h; ++y)
        std::memcpy(bmp.row(y), dst[0] + std::size_t(y) * std::size_t(dst_stride[0]), std::size_t(w) * 3);
    return ImageResult::of(std::move(bmp));
}

}  // namespace lumtrex
