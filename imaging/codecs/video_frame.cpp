#include "imaging/codecs/video_frame.h"

#include "imaging/codecs/ffmpeg_support.h"

namespace lumtrex {

namespace {

// Packets read while looking for the first picture before the file is given up.
constexpr int kMaxPackets = 5000;

// Decodes until the first picture comes out. 0 on success, else an AVERROR.
int first_frame(AVFormatContext* fmt, AVCodecContext* dec, int stream, AVFrame* frame)
{
    ffmpeg::Packet pkt(av_packet_alloc());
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
    ffmpeg::QuietLog quiet;
    ffmpeg::OpenVideo video;
    QString why = ffmpeg::open_video(path, 1, video);
    if (!why.isEmpty())
        return ImageResult::fail(why);

    ffmpeg::Frame frame(av_frame_alloc());
    if (!frame)
        return ImageResult::fail(QStringLiteral("video: out of memory"));
    const int rc = first_frame(video.input.get(), video.decoder.get(), video.stream, frame.get());
    if (rc < 0)
        return ImageResult::fail(ffmpeg::error_text(rc));

    Bitmap bmp;
    ffmpeg::Scaler scaler;
    why = ffmpeg::to_bitmap(*frame, frame->width, frame->height, scaler, bmp);
    if (!why.isEmpty())
        return ImageResult::fail(why);
    return ImageResult::of(std::move(bmp));
}

}  // namespace lumtrex
