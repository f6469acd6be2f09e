/*
 * Produces the frozen screen image. It first grabs the primary screen directly, and falls back to
 * a portal screenshot when that gives a null image or, in a Wayland session, an all-black one. If
 * the portal fails as well, the result is an empty image with a fixed message.
 */
#include "platform/screen_grab.h"

#include "platform/portal_screenshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace lumtrex {

const char* const kScreenGrabFailedText = "无法抓取屏幕：当前桌面不允许本程序读取屏幕画面。";

namespace {

// Under XWayland the root window reads back as nothing but black.
bool all_black(const QImage& img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* p = reinterpret_cast<const quint32*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((p[x] & 0x00ffffffu) != 0)
                return false;
    }
    return true;
}

}  // namespace

bool wayland_session()
{
    // Any one of three signs is enough: the Qt platform plugin, the session type variable or a
    // Wayland display name, so a program running through XWayland still counts.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ScreenGrab grab_screen()
{
    ScreenGrab g;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        g.image = screen->grabWindow(0).toImage();
    if (!g.image.isNull() && !(wayland_session() && all_black(g.image)))
        return g;
    // The desktop does not let us read the screen: its portal may.
    const PortalShot shot = portal_screenshot(QDBusConnection::sessionBus());
    if (shot.ok()) {
        g.image = shot.image;
        return g;
    }
    // Clearing the image keeps a black or null direct grab from being returned together with the
    // error.
    g.image = {};
    g.error = QString::fromUtf8(kScreenGrabFailedText);
    return g;
}

}  // namespace lumtrex
