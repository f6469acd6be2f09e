#include "platform/media_types.h"

#include <QMimeDatabase>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace lumtrex {

QString media_exts_from_mime_db()
{
    const QMimeDatabase db;
    QList<QMimeType> types = db.allMimeTypes();
    std::sort(types.begin(), types.end(), [](const QMimeType& a, const QMimeType& b) { return a.name() < b.name(); });
    QString exts;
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

}  // namespace lumtrex
