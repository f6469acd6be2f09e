#include "editor/window/render_worker.h"

#include "editor/preview_render.h"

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

RenderOutput RenderWorker::render(const RenderJob& job, const Bitmap* reduced)
{
    RenderOutput out;
    if (!job.source || !job.pictures)
        return out;
    if (job.preview_scale < 1.0) {
        const Bitmap own = reduced ? Bitmap() : reduce_for_preview(*job.source, job.preview_scale);
        out.preview = true;
        out.result = uppic_preview(reduced ? *reduced : own, job.preview_scale, job.settings, job.shapes,
                                   *job.pictures, job.tab);
    } else {
        out.result = uppic(*job.source, job.pic_bits, job.settings, job.shapes, *job.pictures, job.tab);
    }
    const Bitmap& pic = out.result.picture;
    if (!pic.empty()) {
        if (pic.format() == PixelFormat::Bit24)
            out.display = pic.wrap().convertToFormat(QImage::Format_RGB32);
        else
            out.display = to_24(pic).wrap().convertToFormat(QImage::Format_RGB32);
    }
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
        const Bitmap* reduced = nullptr;
        if (job.second.preview_scale < 1.0 && job.second.source) {
            if (reduced_of_ != job.second.source || reduced_scale_ != job.second.preview_scale) {
                reduced_ = reduce_for_preview(*job.second.source, job.second.preview_scale);
                reduced_of_ = job.second.source;
                reduced_scale_ = job.second.preview_scale;
            }
            reduced = &reduced_;
        }
        auto out = std::make_shared<RenderOutput>(render(job.second, reduced));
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
