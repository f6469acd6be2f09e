// The player's own URL scheme. The page, the engine's script and WebAssembly
// files and the movie itself are all served from here: the engine files from
// their folder on disk, the page from memory, and the movie from the bytes the
// player read when it was given the path.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace lumtrex {

inline constexpr char kFlashScheme[] = "lumtrex-flash";

class FlashScheme : public QWebEngineUrlSchemeHandler {
public:
    FlashScheme(const QString& engine_dir, QObject* parent = nullptr);
    void set_movie(const QByteArray& bytes) { movie_ = bytes; }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Registers the scheme with the web engine; must run before any profile exists.
    static void register_scheme();

private:
    QString engine_dir_;
    QByteArray movie_;
};

}  // namespace lumtrex
