// Frame numbers of the movie reader against what FFmpeg's decoder hands out:
// frame k is the k-th picture shown, from the first one shown, whatever the
// container, B-frames, the stream's first time or an edit list. Every frame of
// the test movies is one flat colour that spells the number it was encoded as.
#include "imaging/codecs/video_reader.h"
#include "tests/support/test_support.h"
#include "tests/support/video_fixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace lumtrex {
namespace {

using test::TempDir;

Rgb colour_of(int i)
{
    return {std::uint8_t(20 + (i % 16) * 14), std::uint8_t(20 + (i / 16 % 16) * 14), std::uint8_t(20 + (i / 256 % 4) * 60)};
}
int number_of(Rgb c)
{
    const auto step = [](int v, int base, int width) { return int(std::lround(double(v - base) / width)); };
    return step(c.r, 20, 14) + 16 * step(c.g, 20, 14) + 256 * step(c.b, 20, 60);
}

// The numbers of the frames FFmpeg's decoder hands out, in order, decoding the
// whole file from its start: what `select=eq(n\,k)` picks as frame k.
std::vector<int> decoder_order(const QString& path, bool* last_damaged = nullptr)
{
    std::vector<int> out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(fmt, nullptr);
    const AVCodec* codec = nullptr;
    const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (s >= 0 && dec && avcodec_parameters_to_context(dec, fmt->streams[s]->codecpar) >= 0 &&
        avcodec_open2(dec, codec, nullptr) >= 0) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* f = av_frame_alloc();
        auto take = [&] {
            while (avcodec_receive_frame(dec, f) == 0) {
                std::uint8_t rgb[3 * 4 + 64] = {};
                std::uint8_t* dst[1] = {rgb};
                const int stride[1] = {3 * 4};
                SwsContext* sws = sws_getContext(f->width, f->height, AVPixelFormat(f->format), 4, 1,
                                                 AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
                sws_freeContext(sws);
                out.push_back(number_of({rgb[3], rgb[4], rgb[5]}));
                if (last_damaged)
                    *last_damaged = f->decode_error_flags != 0;
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == s) {
                avcodec_send_packet(dec, pkt);
                take();
            }
            av_packet_unref(pkt);
        }
        avcodec_send_packet(dec, nullptr);
        take();
        av_frame_free(&f);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

struct Kind {
    const char* name;  // file name; its extension picks nothing, the muxer does
    const char* muxer;
    AVCodecID codec;
    int b_frames;
    int first_frame;   // time of the first encoded frame, in frames
    int cut;           // frames an edit list cuts from the start
    int gop;
};

const Kind kKinds[] = {
    {"xvid_b.avi", "avi", AV_CODEC_ID_MPEG4, 2, 0, 0, 12},       // Xvid/DivX style, 2 B-frames
    {"h264_b.avi", "avi", AV_CODEC_ID_H264, 3, 0, 0, 25},        // H.264 with B-frames in AVI
    {"mpeg2_b.mpg", "vob", AV_CODEC_ID_MPEG2VIDEO, 2, 0, 0, 12}, // MPEG-PS (its first time is not 0)
    {"mpeg1.mpg", "mpeg", AV_CODEC_ID_MPEG1VIDEO, 0, 0, 0, 12},
    {"late.mkv", "matroska", AV_CODEC_ID_MPEG4, 2, 50, 0, 12},   // the stream starts at 2 s
    {"late_h264.mp4", "mp4", AV_CODEC_ID_H264, 3, 40, 0, 25},
    {"edit.mp4", "mp4", AV_CODEC_ID_MPEG4, 0, -3, 3, 12},        // an edit list cuts 3 frames
    {"edit_b.mov", "mov", AV_CODEC_ID_H264, 3, -5, 5, 25},       // the same with B-frames
    {"h264_b.m4v", "mp4", AV_CODEC_ID_H264, 3, 0, 0, 25},        // what phones and iTunes write
    {"phone.3gp", "3gp", AV_CODEC_ID_H264, 3, 0, 0, 25},
    {"h264_b.ts", "mpegts", AV_CODEC_ID_H264, 3, 0, 0, 25},      // a camcorder's or a TV recording's stream
    {"vp8.webm", "webm", AV_CODEC_ID_VP8, 0, 0, 0, 12},
    {"wmv8.wmv", "asf", AV_CODEC_ID_WMV2, 0, 0, 0, 12},
    {"spark.flv", "flv", AV_CODEC_ID_FLV1, 0, 0, 0, 12},
};

constexpr int kFrames = 90;

class MovieFrames : public ::testing::TestWithParam<Kind> {
protected:
    TempDir tmp;
};

TEST_P(MovieFrames, FrameKIsTheDecodersFrameK)
{
    const Kind& k = GetParam();
    const QString path = tmp.file(QString::fromLatin1(k.name));
    test::VideoShape shape;
    shape.b_frames = k.b_frames;
    shape.first_frame = k.first_frame;
    int delay = 0;
    ASSERT_TRUE(test::write_test_video(path, k.muxer, k.codec, 32, 24, kFrames, colour_of, k.gop, shape, &delay));
    if (k.b_frames > 0)
        ASSERT_GT(delay, 0) << "the encoder placed no B-frames";

    // The reference: FFmpeg's own decoder from the start, every frame the
    // number it was encoded as, less what the edit list cuts.
    const std::vector<int> reference = decoder_order(path);
    // What the edit list cuts is gone; QuickTime/MP4 files made by FFmpeg's
    // muxer also end the edit before the last frame.
    ASSERT_GE(int(reference.size()), kFrames - k.cut - 1);
    ASSERT_LE(int(reference.size()), kFrames - k.cut);
    for (int i = 0; i < int(reference.size()); ++i)
        ASSERT_EQ(reference[std::size_t(i)], i + k.cut) << "reference frame " << i;
    const int frames = int(reference.size());

    VideoReader reader;
    QString why;
    ASSERT_TRUE(reader.open(path, &why)) << why.toStdString();
    // AVI and MPEG lengths are exact; one taken from a duration may be a frame
    // off until the reader meets the end.
    if (std::strcmp(k.muxer, "avi") == 0 || std::strncmp(k.muxer, "mpeg", 4) == 0 || std::strcmp(k.muxer, "vob") == 0)
        EXPECT_EQ(reader.length(), frames);
    else
        EXPECT_NEAR(double(reader.length()), frames, 1.0);

    // Every frame in order, the last included, then the end.
    Bitmap f;
    for (int p = 0; p < frames; ++p) {
        ASSERT_EQ(reader.frame(p, 8, 6, f), VideoReader::Status::Ok) << "frame " << p;
        EXPECT_EQ(number_of(f.pixel(4, 3)), reference[std::size_t(p)]) << "frame " << p;
    }
    EXPECT_EQ(reader.frame(frames, 8, 6, f), VideoReader::Status::End);

    // In any order, with seeks backwards and far ahead, from a fresh reader and
    // from one that has been to the end.
    std::vector<int> order(reference.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    order.insert(order.begin(), {frames - 1, 0, 60, 1, 2, 59});
    for (int p : order) {
        ASSERT_EQ(reader.frame(p, 8, 6, f), VideoReader::Status::Ok) << "frame " << p;
        EXPECT_EQ(number_of(f.pixel(4, 3)), reference[std::size_t(p)]) << "frame " << p;
    }
    VideoReader fresh;
    ASSERT_TRUE(fresh.open(path));
    for (int p : {frames - 1, 70, 3, 0, 48, 47, 49}) {
        ASSERT_EQ(fresh.frame(p, 8, 6, f), VideoReader::Status::Ok) << "frame " << p;
        EXPECT_EQ(number_of(f.pixel(4, 3)), reference[std::size_t(p)]) << "frame " << p;
    }
    EXPECT_TRUE(fresh.intact(&why)) << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieFrames, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// An MPEG program stream cut off in the middle of a picture: its frames are
// read up to the cut, and the reader tells that the movie does not reach its
// end. MPEG-1 without B-frames, and MPEG-2 with them cut in its last group.
TEST(MovieFramesEnd, CutProgramStreamIsNotIntact)
{
    struct Cut {
        const char* muxer;
        AVCodecID codec;
        int w, h, frames, b_frames;
        double keep;  // the part of the file kept
        int extra;    // bytes kept past it
    };
    const Cut cuts[] = {
        {"mpeg", AV_CODEC_ID_MPEG1VIDEO, 64, 48, 200, 0, 0.5, 333},
        {"vob", AV_CODEC_ID_MPEG2VIDEO, 320, 240, 60, 2, 0.8, 0},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.muxer);
        TempDir tmp;
        const QString whole = tmp.file(QStringLiteral("whole.mpg"));
        ASSERT_TRUE(test::write_test_video(whole, c.muxer, c.codec, c.w, c.h, c.frames, colour_of, 12,
                                           test::VideoShape{c.b_frames, 0, 25}));
        // The cut: from the part kept on, the first length at which FFmpeg's
        // decoder, reading the whole cut file, ends on a damaged picture (the
        // whole file ends on a sound one).
        bool damaged = false;
        decoder_order(whole, &damaged);
        ASSERT_FALSE(damaged);
        const QString cut = tmp.file(QStringLiteral("cut.mpg"));
        const QByteArray bytes = test::read_all(whole);
        std::vector<int> left;
        for (qsizetype n = qsizetype(bytes.size() * c.keep) + c.extra; n < bytes.size() && !damaged; n += 61) {
            ASSERT_TRUE(test::write_all(cut, bytes.left(n)));
            left = decoder_order(cut, &damaged);
        }
        ASSERT_TRUE(damaged);

        VideoReader reader;
        ASSERT_TRUE(reader.open(whole));
        QString why;
        EXPECT_TRUE(reader.intact(&why)) << why.toStdString();

        ASSERT_TRUE(reader.open(cut));
        EXPECT_EQ(reader.length(), std::int64_t(left.size()));
        EXPECT_LT(reader.length(), c.frames);
        Bitmap f;
        ASSERT_EQ(reader.frame(5, 8, 6, f), VideoReader::Status::Ok);
        EXPECT_EQ(number_of(f.pixel(4, 3)), 5);
        EXPECT_FALSE(reader.intact(&why));
        EXPECT_FALSE(why.isEmpty());
        // The reader is still usable afterwards.
        ASSERT_EQ(reader.frame(3, 8, 6, f), VideoReader::Status::Ok);
        EXPECT_EQ(number_of(f.pixel(4, 3)), 3);
    }
}

}  // namespace
}  // namespace lumtrex
