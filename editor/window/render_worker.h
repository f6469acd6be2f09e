// The preview's render off the interface thread, coalesced: while renders are
// asked for faster than they finish, only the newest settings are rendered.
// Each finished render is handed back unless one asked for later has already
// been shown, so a preview follows a stream of changes instead of waiting for
// the stream to stop. The result is the same uppic the batch run and the
// command line use; a quick render (uppic_preview, at the canvas's size) can
// be asked for while a control is being dragged.
//
// The interface thread never waits for a render: the one lock, which guards
// the job waiting to be taken, is held only to put a job in or take it out,
// never while rendering or handing a result back.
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
    // Below 1: a quick render of the source reduced by this scale.
    double preview_scale = 1.0;
};

struct RenderOutput {
    quint64 generation = 0;
    bool preview = false;  // a quick render: `display` is reduced, `result` is not the picture to save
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
    // The exact render of a job on the calling thread, in one piece.
    static RenderOutput render(const RenderJob& job);
    // The exact render of a job as the loop does it: its first half comes
    // from the last job's when that read the same settings.
    RenderOutput render_exact(const RenderJob& job);
    // Waits until no render is running or waiting and the last result has been handed back.
    void wait_idle();
    // Drops every render asked for so far: their results are not handed back
    // (the picture they show is no longer the one the window holds).
    void discard() { dropped_ = latest_; }
    bool busy() const;
    quint64 latest() const { return latest_; }

signals:
    void rendered(std::shared_ptr<lumtrex::RenderOutput> out);

private:
    void loop();
    void hand_back(const std::shared_ptr<RenderOutput>& out);

    mutable QMutex mutex_;  // guards pending_ and running_ only
    std::optional<std::pair<quint64, RenderJob>> pending_;
    bool running_ = false;
    QFuture<void> future_;
    // Touched on the interface thread only.
    quint64 latest_ = 0;
    quint64 shown_ = 0;    // the newest generation handed back
    quint64 dropped_ = 0;  // generations up to this one are not handed back
    // The exact render's first half (uppic_drawn) of the last job, kept while
    // only later steps' settings change, e.g. while a colour slider moves; and
    // the reduced source of the quick renders. Touched by the render loop
    // only (one loop runs at a time).
    std::optional<RenderJob> drawn_for_;
    DrawnStage drawn_;
    // The exact renders' screen pictures, written again once nothing else
    // holds them (the canvas keeps the one it shows).
    QImage displays_[3];
    QImage quick_displays_[4];
    std::shared_ptr<const Bitmap> reduced_of_;
    double reduced_scale_ = 0;
    Bitmap reduced_;
};

}  // namespace lumtrex
