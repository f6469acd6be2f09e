#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumtrex {

QString desktop_entry_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/lumtrex.desktop");
}

QStringList desktop_mime_types()
{
    QStringList types;
    const QMimeDatabase db;
    for (const QMimeType& t : db.allMimeTypes()) {
        const QString name = t.name();
        if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/")))
            types << name;
    }
    types.sort();
    types.removeDuplicates();
    return types;
}

namespace {

// One Exec argument in double quotes. Inside the quotes '"', '`', '$' and '\'
// take a backslash; the value is then escaped as a desktop-entry string (where
// a backslash doubles), and '%' doubles because it starts field codes.
QString quoted_exec_argument(const QString& arg)
{
    QString q = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    q += QLatin1Char('"');
    QString s;
    for (const QChar c : q) {
        switch (c.unicode()) {
        case '\\': s += QLatin1String("\\\\"); break;
        case '\n': s += QLatin1String("\\n"); break;
        case '\r': s += QLatin1String("\\r"); break;
        case '\t': s += QLatin1String("\\t"); break;
        case '%': s += QLatin1String("%%"); break;
        default: s += c;
        }
    }
    return s;
}

}  // namespace

QString desktop_entry_text(const QString& program, const QStringList& mime_types)
{
    QString t;
    t += QLatin1String("[Desktop Entry]\n");
    t += QLatin1String("Type=Application\n");
    t += QLatin1String("Name=Lumtrex\n");
    t += QLatin1String("Exec=") + quoted_exec_argument(program) + QLatin1String(" %f\n");
    t += QLatin1String("Terminal=false\n");
    t += QLatin1String("Categories=Graphics;Viewer;\n");
    if (!mime_types.isEmpty())
        t += QLatin1String("MimeType=") + mime_types.join(QLatin1Char(';')) + QLatin1String(";\n");
    return t;
}

bool write_desktop_entry(const QString& file, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    {
        QFile existing(file);
        if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
            return true;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace lumtrex
