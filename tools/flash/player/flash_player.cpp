/*
 * Gives the program a Flash player that loads its module only when needed. create_flash_player
 * hands out a DeferredFlashPlayer whose holder widget can be parented and shown at once. The first
 * set_movie with a real path, or the first ready(), opens the module, creates the real player and
 * puts its widget inside the holder. Until then, and for good if that one attempt fails, every
 * call does nothing or answers zero, and paint() gives a white picture. Builds without
 * LUMTREX_HAVE_FLASH return no player at all.
 */
#include "tools/flash/player/flash_player.h"

#ifdef LUMTREX_HAVE_FLASH

#include "imaging/codecs/codec_module.h"
#include "tools/flash/player/flash_module.h"

#include <QVBoxLayout>
#include <QWidget>

namespace lumtrex {
namespace {

// Stands in for the module's player until a movie is first given, so that
// start-up and the windows that never show a movie never load the web engine.
class DeferredFlashPlayer : public FlashPlayer {
public:
    // Zero margins let the real player's widget fill the holder exactly, so the holder's size is
    // the size paint() captures.
    DeferredFlashPlayer()
    {
        auto* box = new QVBoxLayout(&holder_);
        box->setContentsMargins(0, 0, 0, 0);
        holder_.setFocusPolicy(Qt::StrongFocus);
    }
    // Detaches the view from the holder first, so the view is deleted only through real_, by the
    // player that owns it.
    ~DeferredFlashPlayer() override
    {
        if (real_)
            real_->widget()->setParent(nullptr);
        real_.reset();
    }

    QWidget* widget() override { return &holder_; }
    void set_movie(const QString& path) override
    {
        // Unloading before any movie was shown would open the module just to empty it, so that
        // case returns without touching real().
        if (path == QLatin1String("0") && !real_)
            return;
        if (FlashPlayer* p = real())
            p->set_movie(path);
    }
    void play() override { if (real_) real_->play(); }
    void stop() override { if (real_) real_->stop(); }
    void stop_play() override { if (real_) real_->stop_play(); }
    void goto_frame(int n) override { if (real_) real_->goto_frame(n); }
    int total_frames() const override { return real_ ? real_->total_frames() : 0; }
    int frame_num() const override { return real_ ? real_->frame_num() : 0; }
    bool playing() const override { return real_ && real_->playing(); }
    // Forces the single load attempt; the answer then stays fixed because tried_ is never reset.
    bool ready() override { return real() != nullptr; }
    QString last_error() const override { return real_ ? real_->last_error() : error_; }
    QImage paint() override
    {
        if (real_)
            return real_->paint();
        QImage img(holder_.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }

private:
    FlashPlayer* real()
    {
        // The module is tried once only. A failure leaves real_ empty and the reason in error_,
        // which last_error() reports from then on.
        if (!tried_) {
            tried_ = true;
            QString& error = error_;
            const auto* table = static_cast<const FlashModule*>(
                open_codec_module(kFlashModuleFile, kFlashModuleEntry, kFlashModuleVersion, error));
            if (table)
                real_.reset(table->create(&error));
            if (real_) {
                holder_.layout()->addWidget(real_->widget());
                real_->widget()->show();
            } else {
                qWarning("Flash player unavailable: %s", qPrintable(error));
            }
        }
        return real_.get();
    }

    QWidget holder_;
    std::unique_ptr<FlashPlayer> real_;
    QString error_;  // why the module or its engine could not start
    bool tried_ = false;
};

}  // namespace

std::unique_ptr<FlashPlayer> create_flash_player() { return std::make_unique<DeferredFlashPlayer>(); }

}  // namespace lumtrex

#else

namespace lumtrex {

// Without Flash support the caller gets no player, and it keeps .swf files away from the player.
std::unique_ptr<FlashPlayer> create_flash_player() { return nullptr; }

}  // namespace lumtrex

#endif
