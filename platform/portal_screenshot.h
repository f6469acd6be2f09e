// The desktop's screenshot portal (org.freedesktop.portal.Screenshot over
// D-Bus), for sessions in which no program may read the screen by itself: the
// portal takes the picture and hands back a file of it.
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QString>

namespace lumtrex {

struct PortalShot {
    QImage image;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Asks the portal on `bus` for a picture of the whole screen, without the
// portal's own dialog, and waits for its answer (events keep running meanwhile)
// for at most `timeout_ms`.
PortalShot portal_screenshot(QDBusConnection bus, int timeout_ms = 60000);

}  // namespace lumtrex
