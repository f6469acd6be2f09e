#include "editor/window/render_worker.h"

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
    QMutexLocker lock(&mutex_);
    pending_.emplace(generation, std::move(job));
    if (!running_) {
        running_ = true;
        future_ = QtConcurrent::run([this] { loop(); });
    }
    return generation;
}

RenderOutput RenderWorker::render(const RenderJob& job)
{
    RenderOutput out;
    if (!job.source || !job.pictures)
        return out;
    out.result = uppic(*job.source, job.pic_bits, job.settings, job.shapes, *job.pictures, job.tab);
    const Bitmap& pic = out.result.picture;
    if (!pic.empty()) {
        Bitmap shown;  // the picture in sRGB, when its source has a profile to convert from
        if (!job.icc.isEmpty()) {
            shown = to_24(pic);
            if (!to_srgb(shown, job.icc))
                shown = Bitmap();
        }
        const Bitmap& flat = shown.empty() ? pic : shown;
        out.display = (flat.format() == PixelFormat::Bit24 ? flat.wrap() : to_24(flat).wrap())
                          .convertToFormat(QImage::Format_RGB32);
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
        auto out = std::make_shared<RenderOutput>(render(job.second));
        out->generation = job.first;
        // Handed back on the interface thread; a result overtaken by a newer
        // request is dropped there.
        QMetaObject::invokeMethod(
            this,
            [this, out] {
                if (out->generation == latest_)
                    emit rendered(out);
            },
            Qt::QueuedConnection);
    }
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
