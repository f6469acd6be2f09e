// The Flash movie player of the preview and the Flash export. No Flash renderer
// exists on this platform: creating one fails, the program keeps flash_ok false
// and treats .swf files like any other non-picture file.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QWidget;

namespace lumtrex {

class FlashPlayer {
public:
    virtual ~FlashPlayer() = default;
    virtual QWidget* widget() = 0;  // to parent, show, hide and focus
    virtual void set_movie(const QString& path) = 0;  // "0" unloads
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void stop_play() = 0;
    virtual void goto_frame(int n) = 0;
    virtual int total_frames() const = 0;
    virtual int frame_num() const = 0;
    virtual bool playing() const = 0;
    virtual QImage paint() = 0;  // the current frame at the player's size
};

// A player, or nothing when none can be created (always, on this platform).
std::unique_ptr<FlashPlayer> create_flash_player();

}  // namespace lumtrex
