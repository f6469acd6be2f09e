// The frozen screen a capture starts from.
//
// Under X11 the primary screen is read directly. Where the desktop lets no
// program read the screen by itself (a Wayland session), the desktop's
// screenshot portal is asked instead. Where neither gives a picture, the reason
// is returned rather than a black picture.
#pragma once

#include <QImage>
#include <QString>

namespace lumtrex {

extern const char* const kScreenGrabFailedText;  // the message when no picture can be had

struct ScreenGrab {
    QImage image;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// The whole primary screen, in device pixels.
ScreenGrab grab_screen();

// True in a Wayland session (the program itself may still run through XWayland).
bool wayland_session();

}  // namespace lumtrex
