// The preview's render off the interface thread, coalesced: while renders are
// asked for faster than they finish, only the newest settings are rendered,
// and a finished render is handed back only when no newer one was asked for
// since. The result is the same uppic the batch run and the command line use.
#pragma once

#include "editor/render.h"

#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QObject>

#include <memory>
#include <optional>

namespace lumtrex {

struct RenderJob {
    std::shared_ptr<const Bitmap> source;
    QByteArray icc;  // the source's colour profile: `display` is converted from it to sRGB
    int pic_bits = 24;
    EditorSettings settings;
    ShapeList shapes;
    std::shared_ptr<const EditorPictures> pictures;
    EditorTab tab = EditorTab::DateStamp;
};

struct RenderOutput {
    quint64 generation = 0;
    RenderResult result;
    // The rendered picture, ready to paint (RGB32): in sRGB, as the screen shows
    // colours, when the source has a colour profile (result.picture keeps the
    // source's colours, for the file).
    QImage display;
};

class RenderWorker : public QObject {
    Q_OBJECT
public:
    explicit RenderWorker(QObject* parent = nullptr);
    ~RenderWorker() override;

    // Asks for a render; any render asked for before and not yet started is dropped.
    quint64 request(RenderJob job);
    // The render of a job on the calling thread.
    static RenderOutput render(const RenderJob& job);
    // Waits until no render is running or waiting and the last result has been handed back.
    void wait_idle();
    // Drops every render asked for so far: their results are not handed back
    // (the picture they show is no longer the one the window holds).
    void discard() { ++latest_; }
    bool busy() const;
    quint64 latest() const { return latest_; }

signals:
    void rendered(std::shared_ptr<lumtrex::RenderOutput> out);

private:
    void loop();

    mutable QMutex mutex_;
    std::optional<std::pair<quint64, RenderJob>> pending_;
    bool running_ = false;
    QFuture<void> future_;
    quint64 latest_ = 0;  // touched on the interface thread only
};

}  // namespace lumtrex
