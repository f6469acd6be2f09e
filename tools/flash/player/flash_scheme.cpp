/*
 * Serves every request on the player's scheme: the page and the movie from memory, and anything
 * else as a plain file from the engine folder. register_scheme must run once before any web
 * profile exists. The handler is then installed on a profile, and set_movie must hold the movie's
 * bytes before the page asks for movie.swf.
 */
#include "tools/flash/player/flash_scheme.h"

#include "tools/flash/player/player_page.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace lumtrex {

FlashScheme::FlashScheme(const QString& engine_dir, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), engine_dir_(engine_dir)
{
}

void FlashScheme::register_scheme()
{
    // Registering the same scheme twice is avoided by this process-wide flag.
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(kFlashScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void FlashScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString name = job->requestUrl().path().mid(1);
    QByteArray data;
    QByteArray type = "application/octet-stream";
    if (name == QLatin1String("index.html")) {
        data = player_page();
        type = "text/html";
    } else if (name == QLatin1String("movie.swf")) {
        data = movie_;
        type = "application/x-shockwave-flash";
    } else {
        // Only plain file names from the engine folder: no sub-folders, no "..".
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
            // A leading dot also rules out ".." and hidden files, and a slash rules out any
            // sub-folder.
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile f(QDir(engine_dir_).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        data = f.readAll();
        if (name.endsWith(QLatin1String(".js")))
            type = "text/javascript";
        else if (name.endsWith(QLatin1String(".wasm")))
            type = "application/wasm";
    }
    // The buffer is parented to the job, so it lives exactly as long as the reply that reads it.
    auto* buf = new QBuffer(job);
    buf->setData(data);
    buf->open(QIODevice::ReadOnly);
    job->reply(type, buf);
}

}  // namespace lumtrex
