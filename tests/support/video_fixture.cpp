/*
 * Encodes a run of solid-colour frames into a small video file with FFmpeg for tests. The short
 * overload forwards to the full one with a default VideoShape. The full one sets up the muxer,
 * encoder, stream, frame, packet and RGB-to-YUV scaler, and configures the encoder from the shape
 * before writing the header. It then fills an RGB buffer for each frame, scales it into the frame,
 * sends it and drains the ready packets into the muxer. Finally it flushes the encoder, writes the
 * trailer and can report the reorder delay; a single ok flag gates every step, and everything
 * allocated is freed on every path.
 */
#include "tests/support/video_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace lumtrex::test {

bool write_test_video(const QString& path, const char* muxer, AVCodecID id, int w, int h, int frames,
                      const std::function<Rgb(int)>& colour_of, int gop)
{
    // A default VideoShape means no B-frames, frame 0 at time 0 and 25 frames a second.
    return write_test_video(path, muxer, id, w, h, frames, colour_of, gop, VideoShape{});
}

bool write_test_video(const QString& path, const char* muxer, AVCodecID id, int w, int h, int frames,
                      const std::function<Rgb(int)>& colour_of, int gop, const VideoShape& shape, int* reorder_delay)
{
    av_log_set_level(AV_LOG_ERROR);  // the muxers' advice on compliant streams is noise here
    const QByteArray name = path.toUtf8();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, muxer, name.constData()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(id);
    // A missing encoder leaves c null, so ok turns false below; the stream, frame and packet are
    // still freed at the end.
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    SwsContext* sws = nullptr;
    bool ok = c && st && frame && pkt;
    if (ok) {
        c->width = w;
        c->height = h;
        // One tick per frame, so a pts counts frames: at 25 fps, pts 3 is 0.12 s.
        c->time_base = {1, shape.fps};
        c->framerate = {shape.fps, 1};
        c->gop_size = gop;
        c->max_b_frames = shape.b_frames;
        // MJPEG takes the full-range 4:2:0 format, and the other encoders take the limited-range
        // one.
        c->pix_fmt = id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        // With QSCALE, global_quality fixes the quantiser (qscale 2 here) instead of the bit rate;
        // frame->quality repeats it for each frame.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 2;
        c->bit_rate = 4000000;
        // Muxers that want codec extradata in their header need this flag set before
        // avcodec_open2.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        st->time_base = c->time_base;
        AVDictionary* opts = nullptr;
        if (id == AV_CODEC_ID_H264) {
            // Near-lossless, and quick; "veryfast" still places B-frames.
            av_dict_set(&opts, "preset", "veryfast", 0);
            av_dict_set(&opts, "crf", "4", 0);
            av_dict_set(&opts, "threads", "1", 0);
        }
        // Options the encoder does not consume stay in opts and are dropped by the free.
        const int opened = codec ? avcodec_open2(c, codec, &opts) : -1;
        av_dict_free(&opts);
        // The parameters are copied after the encoder is opened, so codecpar receives the
        // extradata; the file is opened before the header is written.
        ok = opened >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0 &&
             avio_open(&oc->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
    }
    if (ok) {
        frame->format = c->pix_fmt;
        frame->width = w;
        frame->height = h;
        sws = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        ok = sws && av_frame_get_buffer(frame, 0) >= 0;
    }
    // Moves every packet the encoder has ready to the muxer. Timestamps are rescaled because
    // write_header may change st->time_base. Any result from receive_packet other than 0 (more
    // input needed, or the end) stops the loop with true; only a failed write returns false.
    auto drain = [&]() {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0)
                return false;
        }
        return true;
    };
    // The scaler reads whole SIMD blocks, past the end of the last row.
    const std::size_t used = std::size_t(w) * std::size_t(h) * 3;
    // Only the first used bytes are filled: for 4 x 2 pixels that is 24 bytes of an 88-byte
    // buffer.
    std::vector<std::uint8_t> rgb(used + 64);
    for (int i = 0; ok && i < frames; ++i) {
        const Rgb colour = colour_of(i);
        for (std::size_t p = 0; p < used; p += 3) {
            rgb[p] = colour.r;
            rgb[p + 1] = colour.g;
            rgb[p + 2] = colour.b;
        }
        const std::uint8_t* src[1] = {rgb.data()};
        const int src_stride[1] = {w * 3};
        ok = av_frame_make_writable(frame) >= 0 &&
             sws_scale(sws, src, src_stride, 0, h, frame->data, frame->linesize) == h;
        // first_frame shifts every time: with -2, frame 0 gets pts -2 and frame 2 gets pts 0.
        frame->pts = std::int64_t(i) + shape.first_frame;
        frame->quality = c->global_quality;
        ok = ok && avcodec_send_frame(c, frame) >= 0 && drain();
    }
    if (ok)
        ok = avcodec_send_frame(c, nullptr) >= 0 && drain() && av_write_trailer(oc) >= 0;
    if (ok && reorder_delay)
        *reorder_delay = c->has_b_frames;
    // avformat_free_context does not close the file, so pb is closed first.
    if (oc && oc->pb)
        avio_closep(&oc->pb);
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    avformat_free_context(oc);
    return ok;
}

}  // namespace lumtrex::test
