/*
 * Grabs Ctrl+Alt+S on the X11 root window so that its presses reach this program whichever window
 * has the focus, and turns each press into a queued activated signal. register_key first drops any
 * earlier grab, then finds the keycode that currently produces s and grabs it under each Caps Lock
 * and Num Lock combination. Only when every grab succeeds does it store the id, keycode and root
 * and install itself as native event filter. nativeEventFilter compares raw key presses with those
 * stored values, and unregister_key undoes the grabs and the filter; keycode_ 0 means nothing is
 * held. Without XCB support every registration fails.
 */
#include "platform/hot_key.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#ifdef LUMTREX_HAVE_XCB
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace lumtrex {

#ifdef LUMTREX_HAVE_XCB
namespace {

xcb_connection_t* x11_connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

constexpr std::uint16_t kMods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Caps Lock and Num Lock must not stop the key, so each is grabbed with and without them.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint32_t kKeysymLowerS = 0x73, kKeysymUpperS = 0x53;

// The keycode that produces "s" in the current keyboard map (0 when none does).
std::uint8_t keycode_for_s(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // The map covers keycodes min to max inclusive: min 8 and max 255 give count 248, which still
    // fits the uint8_t the request takes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!reply)
        return 0;
    std::uint8_t found = 0;
    const int per = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int n = xcb_get_keyboard_mapping_keysyms_length(reply);
    // The reply holds per keysyms for each keycode in a row, so keycode first+k owns entries k*per
    // to k*per+per-1. The n check stops at a short reply, and the first keycode with s in any
    // column wins.
    for (int k = 0; k < count && !found; ++k)
        for (int j = 0; j < per && k * per + j < n; ++j)
            if (syms[k * per + j] == kKeysymLowerS || syms[k * per + j] == kKeysymUpperS) {
                found = std::uint8_t(first + k);
                break;
            }
    // The reply is allocated by xcb and must be released with free.
    std::free(reply);
    return found;
}

}  // namespace
#endif

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() { unregister_key(); }

bool GlobalHotKey::register_key(int id)
{
    unregister_key();
#ifdef LUMTREX_HAVE_XCB
    xcb_connection_t* c = x11_connection();
    if (!c)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    const std::uint8_t key = keycode_for_s(c);
    if (key == 0)
        return false;
    // Every variant is tried even after a failure, and the undo below then releases all of them at
    // once.
    bool ok = true;
    for (std::uint16_t lock : kLockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, screen->root, std::uint16_t(kMods | lock), key,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A checked request waits for the server's answer, so a key that another client already
        // grabbed shows up here as an error.
        if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
            std::free(err);
            ok = false;
        }
    }
    if (!ok) {
        // Another program holds the key: give back what was taken.
        for (std::uint16_t lock : kLockVariants)
            xcb_ungrab_key(c, key, screen->root, std::uint16_t(kMods | lock));
        xcb_flush(c);
        return false;
    }
    xcb_flush(c);
    id_ = id;
    keycode_ = key;
    root_ = screen->root;
    // The filter is installed only after the grab is complete, so no presses are matched for a
    // partial registration.
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
#else
    (void)id;
    return false;
#endif
}

void GlobalHotKey::unregister_key()
{
    if (keycode_ == 0)
        return;
#ifdef LUMTREX_HAVE_XCB
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* c = x11_connection()) {
        for (std::uint16_t lock : kLockVariants)
            xcb_ungrab_key(c, keycode_, root_, std::uint16_t(kMods | lock));
        xcb_flush(c);
    }
#endif
    keycode_ = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
#ifdef LUMTREX_HAVE_XCB
    if (keycode_ == 0 || type != "xcb_generic_event_t" || !message)
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; masking it off lets such
    // presses match as well.
    if ((ev->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // Only Ctrl, the Mod1 bit and Shift are compared. Caps Lock and Num Lock therefore never
    // matter, while Ctrl+Alt+Shift+S does not count.
    const std::uint16_t mods = key->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT);
    if (key->detail != keycode_ || mods != kMods)
        return false;
    const int id = id_;
    // Emitting later through the event loop keeps the handler out of the native event dispatch.
    // The id is captured by value, so this press reports the id that was in effect when it
    // arrived.
    QMetaObject::invokeMethod(this, [this, id] { emit activated(id); }, Qt::QueuedConnection);
    // Returning true tells Qt the event was handled, so it is not delivered any further.
    return true;
#else
    (void)type;
    (void)message;
    return false;
#endif
}

}  // namespace lumtrex
