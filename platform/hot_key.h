// The global screen-capture hot key Ctrl+Alt+S.
//
// On X11 the key is grabbed on the root window and its presses arrive through a
// native event filter, whichever window has the focus. Where the platform is not
// X11 (Wayland, offscreen) or another program holds the key, registration fails
// quietly and nothing is delivered.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace lumtrex {

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Grabs Ctrl+Alt+S and reports it as `id`. False when the key cannot be had.
    bool register_key(int id);
    void unregister_key();
    bool registered() const { return keycode_ != 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

signals:
    // Queued, so that the handler may open modal windows.
    void activated(int id);

private:
    int id_ = 0;
    std::uint8_t keycode_ = 0;
    std::uint32_t root_ = 0;
};

}  // namespace lumtrex
