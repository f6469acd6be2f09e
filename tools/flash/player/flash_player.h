// The Flash movie player of the preview and the Flash export. The player lives in
// a module of its own (a web engine running a Flash engine), opened only when a
// movie is first shown; a build without the module has no player, the program
// keeps flash_ok false and treats .swf files like any other non-picture file.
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
    virtual void goto_frame(int n) = 0;  // counted from 0
    virtual int total_frames() const = 0;
    virtual int frame_num() const = 0;
    virtual bool playing() const = 0;
    virtual QImage paint() = 0;  // the current frame at the player's size
    // Starts the player's engine now if that has not been tried yet: false when
    // it cannot run here. The answer is kept.
    virtual bool ready() { return true; }
    // Why the last movie could not be shown (or the player not started), or empty.
    virtual QString last_error() const { return {}; }
};

// A player, or nothing when this build has none. The player's module is opened
// at the first movie or the first ready(); when it cannot start then, ready()
// answers false and the player stays empty.
std::unique_ptr<FlashPlayer> create_flash_player();

}  // namespace lumtrex
