#include "imaging/codecs/video_reader.h"

#include "imaging/codecs/ffmpeg_support.h"

#include <cmath>
#include <cstring>

namespace lumtrex {

namespace {

// A position this far ahead of the last frame decoded is reached by seeking;
// nearer ones by decoding forward.
constexpr std::int64_t kForwardFrames = 48;
// Packets read in a row without a picture coming out before the data is given up.
constexpr int kMaxPacketsPerFrame = 5000;
// How far before the position a seek starts, in seconds, tried in turn when the
// container lands after the position; the last resort reads from the start.
constexpr int kSeekBackSeconds[] = {0, 1, 4, 16, 64};
// decode_next's answer for a frame after a seek that carries no time to place it by.
constexpr int kLost = 1;

AVRational valid_rate(AVRational r) { return r.num > 0 && r.den > 0 ? r : AVRational{0, 1}; }

// Containers whose timestamps cannot be trusted to number the frames (program
// and transport streams, where many frames carry none and the first one starts
// anywhere, and bare streams without any): their frames are counted from the
// start of the file instead, and reaching an earlier frame reads from the start.
bool counts_frames(const AVInputFormat* f)
{
    static const char* const kCounted[] = {"mpeg", "mpegts", "mpegvideo", "h264", "hevc", "mjpeg"};
    for (const char* name : kCounted)
        if (qstrcmp(f->name, name) == 0)
            return true;
    return false;
}

}  // namespace

struct VideoReader::Impl {
    // One decoded frame and its position.
    struct Slot {
        ffmpeg::Frame frame{av_frame_alloc()};
        std::int64_t pos = -1;
        bool valid = false;
        void take(Slot& o)
        {
            av_frame_unref(frame.get());
            av_frame_move_ref(frame.get(), o.frame.get());
            pos = o.pos;
            valid = o.valid;
            o.valid = false;
        }
        void clear()
        {
            av_frame_unref(frame.get());
            valid = false;
        }
    };

    QString path;
    ffmpeg::OpenVideo video;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Scaler scaler;
    AVRational time_base{1, 1};
    AVRational frame_time{1, 25};  // one frame's duration
    std::int64_t origin_ts = AV_NOPTS_VALUE;  // time of the first frame shown
    int width = 0, height = 0;
    std::int64_t length = 0;
    double rate = 25.0;
    bool counting = false;       // never seek: reaching an earlier frame reads from the start
    std::int64_t next_pos = 0;   // position of the next frame out of the decoder; -1 after a seek
    bool damaged_tail = false;   // the last frame decoded came with damaged data
    bool read_error = false;     // reading the file failed before its end
    std::int64_t last_key_ts = AV_NOPTS_VALUE;  // time of the key frame before the last, in counted files

    Slot cur;    // the frame last reached
    Slot ahead;  // decoded past the last position asked for, not yet reached
    Slot next;   // being decoded
    bool positioned = false;  // the decoder goes on from `cur` / `ahead`
    bool input_end = false;   // every packet has been read; the decoder is draining
    std::int64_t last_seen = -1;

    bool is_open() const { return bool(video.input); }

    QString open_file()
    {
        ffmpeg::OpenVideo v;
        const QString why = ffmpeg::open_video(path, 0, v);
        if (!why.isEmpty())
            return why;
        video = std::move(v);
        next_pos = 0;
        read_error = false;
        damaged_tail = false;
        positioned = true;
        input_end = false;
        cur.clear();
        ahead.clear();
        return {};
    }

    AVStream* stream() const { return video.input->streams[video.stream]; }

    void read_stream_facts()
    {
        AVStream* st = stream();
        time_base = st->time_base;
        // The stream's base rate when the average agrees with it: an average
        // taken over a duration that an edit list shortens is a little off, and
        // a little is enough to misplace frames far from a seek's start.
        AVRational fps = valid_rate(st->avg_frame_rate);
        const AVRational base = valid_rate(st->r_frame_rate);
        if (fps.num == 0 || (base.num != 0 && std::fabs(av_q2d(fps) / av_q2d(base) - 1.0) < 0.05))
            fps = base;
        if (fps.num == 0)
            fps = {25, 1};
        frame_time = {fps.den, fps.num};
        rate = av_q2d(fps);

        width = st->codecpar->width;
        height = st->codecpar->height;
        const AVRational sar = av_guess_sample_aspect_ratio(video.input.get(), st, nullptr);
        if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
            width = int(std::lround(double(width) * sar.num / sar.den));

        const auto round = AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
        counting = counts_frames(video.input->iformat);
        if (counting) {
            length = count_packets();
            return;
        }
        // A QuickTime/MP4 sample count includes the frames an edit list cuts
        // away; its duration covers only what is shown.
        const bool edited = std::strstr(video.input->iformat->name, "mov") != nullptr;
        std::int64_t by_duration = 0;
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            by_duration = av_rescale_q_rnd(st->duration, time_base, frame_time, round);
        else if (video.input->duration != AV_NOPTS_VALUE && video.input->duration > 0) {
            // A Matroska file's duration runs from time 0, not from its first frame.
            std::int64_t span = video.input->duration;
            if (std::strstr(video.input->iformat->name, "matroska") && video.input->start_time != AV_NOPTS_VALUE &&
                video.input->start_time > 0 && video.input->start_time < span)
                span -= video.input->start_time;
            by_duration = av_rescale_q_rnd(span, AV_TIME_BASE_Q, frame_time, round);
        }
        if (st->nb_frames > 0)
            length = edited && by_duration > 0 ? std::min<std::int64_t>(st->nb_frames, by_duration) : st->nb_frames;
        else
            length = by_duration;
    }

    // The frames of the stream, from its packets (one a frame once parsed); the
    // file is read from the start again afterwards.
    std::int64_t count_packets()
    {
        std::int64_t n = 0;
        last_key_ts = AV_NOPTS_VALUE;
        std::int64_t key_ts = AV_NOPTS_VALUE;
        while (av_read_frame(video.input.get(), packet.get()) >= 0) {
            if (packet->stream_index == video.stream) {
                ++n;
                const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if ((packet->flags & AV_PKT_FLAG_KEY) && ts != AV_NOPTS_VALUE) {
                    // The key frame before the last: a seek to the last one
                    // itself may land past a last picture that is cut off.
                    last_key_ts = key_ts != AV_NOPTS_VALUE ? key_ts : ts;
                    key_ts = ts;
                }
            }
            av_packet_unref(packet.get());
        }
        return open_file().isEmpty() ? n : 0;
    }

    // A frame's time: its own presentation time when it has one (the decoder's
    // best guess may take the decoding time for the first frames of a stream
    // with B-frames), else the best guess (AVI gives decoding times only).
    static std::int64_t time_of(const AVFrame& f) { return f.pts != AV_NOPTS_VALUE ? f.pts : f.best_effort_timestamp; }

    // The position of a frame that comes out of the decoder right after a seek,
    // from its time: frames since the first one shown, whatever that one's time
    // (B-frames delay the first picture of an AVI by one or two frame times; other
    // files start anywhere). -1 when the frame carries no time.
    std::int64_t position_from_time(const AVFrame& f) const
    {
        const std::int64_t ts = time_of(f);
        if (ts == AV_NOPTS_VALUE || origin_ts == AV_NOPTS_VALUE)
            return -1;
        return av_rescale_q_rnd(ts - origin_ts, time_base, frame_time,
                                AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }

    // Decodes the next frame into `next`. 0, AVERROR_EOF at the end, kLost when
    // the first frame after a seek cannot be placed, or an error.
    int decode_next(bool place = true)
    {
        AVCodecContext* dec = video.decoder.get();
        for (int packets = 0; packets < kMaxPacketsPerFrame;) {
            const int got = avcodec_receive_frame(dec, next.frame.get());
            if (got == 0 && !place) {
                damaged_tail = next.frame->decode_error_flags != 0 || (next.frame->flags & AV_FRAME_FLAG_CORRUPT);
                av_frame_unref(next.frame.get());
                return 0;
            }
            if (got == 0) {
                // Frames are numbered as the decoder hands them out, in the
                // order they are shown: counted from the start of the file, or
                // after a seek from the first frame's time on.
                std::int64_t pos = next_pos;
                if (pos < 0 && (pos = position_from_time(*next.frame)) < 0) {
                    av_frame_unref(next.frame.get());
                    return kLost;
                }
                next_pos = pos + 1;
                next.pos = pos;
                next.valid = true;
                damaged_tail = next.frame->decode_error_flags != 0 || (next.frame->flags & AV_FRAME_FLAG_CORRUPT);
                if (next.pos > last_seen)
                    last_seen = next.pos;
                return 0;
            }
            if (got == AVERROR_EOF)
                return AVERROR_EOF;
            if (got != AVERROR(EAGAIN) && got != AVERROR_INVALIDDATA)
                return got;
            if (input_end)
                return AVERROR_EOF;
            const int rc = av_read_frame(video.input.get(), packet.get());
            if (rc < 0) {
                if (rc != AVERROR_EOF)
                    read_error = true;
                input_end = true;
                avcodec_send_packet(dec, nullptr);  // drain the frames the decoder holds
                continue;
            }
            if (packet->stream_index == video.stream) {
                ++packets;
                const int sent = avcodec_send_packet(dec, packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet.get());
                    return sent;
                }
            }
            av_packet_unref(packet.get());
        }
        return AVERROR_INVALIDDATA;
    }

    enum class Reach { Ok, Overshoot, End, Error };

    // Decodes forward until `target` is on screen. With `first_may_overshoot`
    // clear, a first frame past the target (the seek landed too late) is reported.
    Reach reach(std::int64_t target, bool first_may_overshoot, QString* error)
    {
        for (;;) {
            const int rc = decode_next();
            if (rc == kLost) {
                positioned = false;
                return Reach::Overshoot;  // try from further back, or from the start
            }
            if (rc == AVERROR_EOF) {
                positioned = false;  // the decoder is drained; a seek restarts it
                if (last_seen >= 0)
                    length = last_seen + 1;
                return Reach::End;
            }
            if (rc < 0) {
                positioned = false;
                if (error)
                    *error = ffmpeg::error_text(rc);
                return Reach::Error;
            }
            if (next.pos <= target) {
                cur.take(next);
                if (cur.pos == target)
                    return Reach::Ok;
                continue;
            }
            // Past the target: the frame before it is the one on screen.
            if (cur.valid) {
                ahead.take(next);
                return Reach::Ok;
            }
            if (!first_may_overshoot) {
                next.clear();
                return Reach::Overshoot;
            }
            cur.take(next);  // the stream starts after the position
            return Reach::Ok;
        }
    }

    bool seek(std::int64_t target, int back_seconds)
    {
        if (origin_ts == AV_NOPTS_VALUE)
            return false;
        const std::int64_t ts = origin_ts + av_rescale_q(target, frame_time, time_base) -
                                av_rescale_q(back_seconds, AVRational{1, 1}, time_base);
        if (ts <= origin_ts)
            return false;
        if (av_seek_frame(video.input.get(), video.stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(video.decoder.get());
        next_pos = -1;
        positioned = true;
        input_end = false;
        cur.clear();
        ahead.clear();
        return true;
    }
};

VideoReader::VideoReader() : d_(std::make_unique<Impl>()) {}
VideoReader::~VideoReader() = default;

bool VideoReader::open(const QString& path, QString* error)
{
    close();
    ffmpeg::QuietLog quiet;
    d_->path = path;
    const QString why = d_->open_file();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    d_->read_stream_facts();
    if (d_->width <= 0 || d_->height <= 0) {
        close();
        if (error)
            *error = QStringLiteral("video: invalid size");
        return false;
    }
    // The first frame shown is frame 0: its time is where positions count
    // from when a seek has to place the frames it lands on.
    QString why_not;
    if (d_->reach(0, true, &why_not) != Impl::Reach::Ok || !d_->cur.valid) {
        close();
        if (error)
            *error = why_not.isEmpty() ? QStringLiteral("video: no frame can be decoded") : why_not;
        return false;
    }
    d_->origin_ts = Impl::time_of(*d_->cur.frame);
    return true;
}

bool VideoReader::intact(QString* why)
{
    if (!d_->is_open())
        return false;
    ffmpeg::QuietLog quiet;
    Impl& d = *d_;
    auto broken = [&](const QString& reason) {
        if (why)
            *why = reason;
        d.positioned = false;
        return false;
    };
    // Counted files (MPEG program streams and the like) were read to their end
    // when they were opened; only their last pictures are decoded again, from
    // the key frame before the last on.
    if (d.counting && d.last_key_ts != AV_NOPTS_VALUE &&
        av_seek_frame(d.video.input.get(), d.video.stream, d.last_key_ts, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(d.video.decoder.get());
        d.cur.clear();
        d.ahead.clear();
        d.next_pos = -1;
        d.input_end = false;
        d.positioned = false;  // the positions of these frames are not known
        d.damaged_tail = false;
        for (;;) {
            const int rc = d.decode_next(false);
            if (rc == AVERROR_EOF)
                break;
            if (rc < 0)
                return broken(ffmpeg::error_text(rc));
        }
        if (d.read_error)
            return broken(QStringLiteral("video: the file cannot be read to its end"));
        if (d.damaged_tail)
            return broken(QStringLiteral("video: the movie is cut off"));
        return true;
    }
    if (d.read_error)
        return broken(QStringLiteral("video: the file cannot be read to its end"));
    if (d.input_end && d.damaged_tail)
        return broken(QStringLiteral("video: the movie is cut off"));
    return true;
}

void VideoReader::close()
{
    d_->video = {};
    d_->cur.clear();
    d_->ahead.clear();
    d_->next.clear();
    d_->scaler.reset();
    d_->positioned = false;
    d_->input_end = false;
    d_->last_seen = -1;
    d_->origin_ts = AV_NOPTS_VALUE;
    d_->last_key_ts = AV_NOPTS_VALUE;
    d_->width = d_->height = 0;
    d_->length = 0;
}

bool VideoReader::is_open() const { return d_->is_open(); }
int VideoReader::width() const { return d_->width; }
int VideoReader::height() const { return d_->height; }
std::int64_t VideoReader::length() const { return d_->length; }
double VideoReader::frame_rate() const { return d_->rate; }

VideoReader::Status VideoReader::frame(std::int64_t position, int w, int h, Bitmap& out, QString* error)
{
    auto fail = [&](Status s, const QString& why) {
        if (error)
            *error = why;
        return s;
    };
    if (!d_->is_open())
        return fail(Status::Error, QStringLiteral("video: not open"));
    if (position < 0)
        return fail(Status::Error, QStringLiteral("video: negative position"));
    ffmpeg::QuietLog quiet;
    Impl& d = *d_;

    auto deliver = [&]() {
        const QString why = ffmpeg::to_bitmap(*d.cur.frame, w, h, d.scaler, out);
        return why.isEmpty() ? Status::Ok : fail(Status::Error, why);
    };

    if (d.positioned) {
        if (d.ahead.valid && d.ahead.pos <= position)
            d.cur.take(d.ahead);
        if (d.cur.valid && d.cur.pos == position)
            return deliver();
        if (d.cur.valid && d.cur.pos < position && d.ahead.valid)
            return deliver();  // still on screen until the frame ahead
    }
    const std::int64_t last = d.ahead.valid ? d.ahead.pos : d.cur.valid ? d.cur.pos : -1;
    const bool near = d.counting || position - last <= kForwardFrames;
    const bool forward = d.positioned && near && (last < 0 || (d.cur.valid && position > d.cur.pos));
    Impl::Reach r = Impl::Reach::Overshoot;
    if (forward)
        r = d.reach(position, !d.cur.valid, error);
    if (!forward && !d.counting) {
        for (int back : kSeekBackSeconds) {
            if (!d.seek(position, back))
                break;
            r = d.reach(position, false, error);
            if (r != Impl::Reach::Overshoot)
                break;
        }
    }
    if (r == Impl::Reach::Overshoot) {
        // Read from the very start: the container could not land before the position.
        const QString why = d.open_file();
        if (!why.isEmpty())
            return fail(Status::Error, why);
        r = d.reach(position, true, error);
    }
    switch (r) {
    case Impl::Reach::Ok: return deliver();
    case Impl::Reach::End: return fail(Status::End, QStringLiteral("video: the movie ends before frame %1").arg(position));
    default: return Status::Error;
    }
}

}  // namespace lumtrex
