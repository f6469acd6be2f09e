#include "editor/window/render_worker.h"

#include "editor/preview_render.h"
#include "imaging/codecs/to_srgb.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace lumtrex {

RenderWorker::RenderWorker(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<std::shared_ptr<lumtrex::RenderOutput>>();
}

RenderWorker::~RenderWorker()
{
    {
        QMutexLocker lock(&mutex_);
        pending_.reset();
    }
    future_.waitForFinished();
}

quint64 RenderWorker::request(RenderJob job)
{
    const quint64 generation = ++latest_;
    std::optional<std::pair<quint64, RenderJob>> replaced;
    {
        QMutexLocker lock(&mutex_);
        replaced.swap(pending_);  // freed after the lock is let go
        pending_.emplace(generation, std::move(job));
        if (!running_) {
            running_ = true;
            future_ = QtConcurrent::run([this] { loop(); });
        }
    }
    return generation;
}

namespace {

// Converts `picture` from the source's profile `icc` to sRGB for the screen
// into `shown`; false when there is no profile to convert from, and the
// picture is shown as it is (without a copy).
bool srgb_copy(const Bitmap& picture, const QByteArray& icc, Bitmap& shown)
{
    if (icc.isEmpty() || picture.empty())
        return false;
    shown = picture;
    return to_srgb(shown, icc);
}

}  // namespace

RenderOutput RenderWorker::render(const RenderJob& job)
{
    RenderOutput out;
    if (!job.source || !job.pictures)
        return out;
    out.result = uppic(*job.source, job.pic_bits, job.settings, job.shapes, *job.pictures, job.tab);
    Bitmap shown;
    out.display = display_image(srgb_copy(out.result.picture, job.icc, shown) ? shown : out.result.picture);
    return out;
}

namespace {

// The screen picture of `picture`, written into a picture of `pool` that
// nothing else holds any more (the interface thread lets go of the one it
// showed when the next arrives), so that neither thread maps or frees a whole
// picture's memory for each render; made anew when none is free.
template <std::size_t N> QImage pooled_display(const Bitmap& picture, QImage (&pool)[N])
{
    for (QImage& d : pool) {
        if (d.isNull() || d.isDetached()) {
            display_image_into(picture, d);
            return d;
        }
    }
    return display_image(picture);
}

// Only the screen picture is converted to sRGB; the render itself keeps the
// source's colours, since that is what a run writes.
template <std::size_t N> QImage pooled_display(const Bitmap& picture, const QByteArray& icc, QImage (&pool)[N])
{
    Bitmap shown;
    return pooled_display(srgb_copy(picture, icc, shown) ? shown : picture, pool);
}

bool same_first_half(const RenderJob& a, const RenderJob& b)
{
    return a.source == b.source && a.pic_bits == b.pic_bits && a.pictures == b.pictures && a.tab == b.tab &&
           a.shapes == b.shapes && same_drawn_settings(a.settings, b.settings);
}
}  // namespace

RenderOutput RenderWorker::render_exact(const RenderJob& job)
{
    if (!job.source || !job.pictures)
        return RenderOutput();
    if (!drawn_for_ || !same_first_half(*drawn_for_, job)) {
        drawn_for_.reset();
        drawn_ = uppic_drawn(*job.source, job.pic_bits, job.settings, job.shapes, *job.pictures, job.tab);
        drawn_for_ = job;
    }
    RenderOutput out;
    out.result = uppic_finish(drawn_, job.pic_bits, job.settings, *job.pictures);
    out.display = pooled_display(out.result.picture, job.icc, displays_);
    return out;
}


void RenderWorker::loop()
{
    for (;;) {
        std::pair<quint64, RenderJob> job;
        {
            QMutexLocker lock(&mutex_);
            if (!pending_) {
                running_ = false;
                return;
            }
            job = std::move(*pending_);
            pending_.reset();
        }
        std::shared_ptr<RenderOutput> out;
        if (job.second.preview_scale < 1.0 && job.second.source && job.second.pictures) {
            if (reduced_of_ != job.second.source || reduced_scale_ != job.second.preview_scale) {
                reduced_ = reduce_for_preview(*job.second.source, job.second.preview_scale);
                reduced_of_ = job.second.source;
                reduced_scale_ = job.second.preview_scale;
            }
            out = std::make_shared<RenderOutput>();
            out->preview = true;
            const RenderJob& j = job.second;
            RenderResult r = uppic_preview(reduced_, j.preview_scale, j.settings, j.shapes, *j.pictures, j.tab);
            // Only the screen picture goes to the interface thread: the reduced
            // render itself is freed here.
            out->result.stamp = r.stamp;
            out->result.pic_bits = r.pic_bits;
            out->display = pooled_display(r.picture, j.icc, quick_displays_);
        } else {
            out = std::make_shared<RenderOutput>(render_exact(job.second));
        }
        out->generation = job.first;
        // Handed back through the interface thread's event queue: no lock is
        // held meanwhile, and the render is the one thing this thread waits for.
        QMetaObject::invokeMethod(this, [this, out] { hand_back(out); }, Qt::QueuedConnection);
    }
}

// A result is shown unless a later one was shown already or it was dropped;
// one overtaken by a request still being rendered is shown meanwhile.
void RenderWorker::hand_back(const std::shared_ptr<RenderOutput>& out)
{
    if (out->generation <= dropped_ || out->generation <= shown_)
        return;
    shown_ = out->generation;
    emit rendered(out);
}

bool RenderWorker::busy() const
{
    QMutexLocker lock(&mutex_);
    return running_ || pending_.has_value();
}

void RenderWorker::wait_idle()
{
    while (busy())
        future_.waitForFinished();
    QCoreApplication::sendPostedEvents(this);
}

}  // namespace lumtrex
