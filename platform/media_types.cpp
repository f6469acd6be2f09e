/*
 * Serves media playback in two ways: it lists the audio and video file extensions known to Qt's
 * MIME database, and it picks Qt Multimedia's back end through QT_MEDIA_BACKEND, which has to be
 * set before a player is created.
 */
#include "platform/media_types.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace lumtrex {

QString media_exts_from_mime_db()
{
    const QMimeDatabase db;
    QList<QMimeType> types = db.allMimeTypes();
    // Sorting by name gives the list the same order on each run, whatever order the database
    // returns the types in.
    std::sort(types.begin(), types.end(), [](const QMimeType& a, const QMimeType& b) { return a.name() < b.name(); });
    QString exts;
    // A suffix listed by several types appears once, at the first of those types in name order.
    QSet<QString> seen;
    for (const QMimeType& t : types) {
        const QString name = t.name();
        if (!name.startsWith(QLatin1String("audio/")) && !name.startsWith(QLatin1String("video/")))
            continue;
        for (const QString& suffix : t.suffixes()) {
            const QString s = suffix.toLower();
            // Compound suffixes ("tar.gz" style) never match the one-dot extension test.
            if (s.isEmpty() || s.contains(QLatin1Char('.')) || seen.contains(s))
                continue;
            seen.insert(s);
            exts += QLatin1String("*.") + s + QLatin1Char(';');
        }
    }
    return exts;
}

namespace {

// GStreamer's base playback plugin (decodebin, playbin) in one of its system folders.
bool gstreamer_playback_installed()
{
    QStringList dirs;
    // The environment's folders are searched before the common distribution folders; each variable
    // may hold several folders separated by colons.
    for (const char* var : {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"})
        dirs += qEnvironmentVariable(var).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0") << QStringLiteral("/usr/lib64/gstreamer-1.0")
         << QStringLiteral("/usr/lib/gstreamer-1.0") << QStringLiteral("/usr/local/lib/gstreamer-1.0");
    for (const QString& d : dirs)
        if (QFileInfo::exists(QDir(d).filePath(QStringLiteral("libgstplayback.so"))))
            return true;
    return false;
}

}  // namespace

void choose_media_backend()
{
    if (!qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        return;
    // FFmpeg is named only when no playback plugin was found. When one is found nothing is set,
    // and Qt keeps its own default.
    if (!gstreamer_playback_installed())
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace lumtrex
