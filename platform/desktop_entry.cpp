/*
 * Builds, writes and cleans up the desktop entry that lets file managers open a file with the
 * program. An installed program is recognised by the packaged entry beside its bin folder and
 * writes none of its own. A program run from a build tree writes one under the build ID instead.
 * retire_stale_desktop_entry deletes a file under the packaged ID only when it matches, line by
 * line, the bare seven-key layout. desktop_entry_text and write_desktop_entry produce and store
 * the current entry, leaving an identical file untouched.
 */
#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumtrex {

const char* const kPackagedEntryId = "lumtrex.desktop";
const char* const kBuildEntryId = "lumtrex-build.desktop";

QString data_home() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

bool installed_program(const QString& program)
{
    const QString bin = QFileInfo(program).absolutePath();
    // For a program at /usr/bin/lumtrex this checks /usr/share/applications/lumtrex.desktop.
    return QFileInfo(QDir::cleanPath(bin + QStringLiteral("/../share/applications/") +
                                     QLatin1String(kPackagedEntryId)))
        .isFile();
}

QString own_desktop_entry_file(const QString& program, const QString& data_home)
{
    if (program.isEmpty() || data_home.isEmpty() || installed_program(program))
        return {};
    return data_home + QStringLiteral("/applications/") + QLatin1String(kBuildEntryId);
}

QString desktop_entry_file(const QString& program) { return own_desktop_entry_file(program, data_home()); }

namespace {

// An entry exactly as desktop_entry_text made it in the versions that wrote it
// under the packaged ID: these keys in this order, nothing else.
bool written_by_earlier_version(const QByteArray& bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList prefixes = {QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                                  QStringLiteral("Name=Lumtrex"),    QStringLiteral("Exec=\""),
                                  QStringLiteral("Terminal=false"),  QStringLiteral("Categories=Graphics;Viewer;"),
                                  QStringLiteral("MimeType=")};
    // Six or seven lines are accepted because the MimeType line is absent when the type list was
    // empty.
    if (lines.size() < prefixes.size() - 1 || lines.size() > prefixes.size())
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        const bool whole = i != 3 && i != 6;  // Exec and MimeType carry values
        if (whole ? lines[i] != prefixes[i] : !lines[i].startsWith(prefixes[i]))
            return false;
    }
    // Exec must close its quoted program and end in the %f field code.
    return lines[3].endsWith(QLatin1String("\" %f"));
}

}  // namespace

bool retire_stale_desktop_entry(const QString& data_home)
{
    if (data_home.isEmpty())
        return false;
    const QString file = data_home + QStringLiteral("/applications/") + QLatin1String(kPackagedEntryId);
    QFile f(file);
    // An unreadable file, or one over 64 KiB, cannot be such an entry and is left in place.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return false;
    const QByteArray bytes = f.readAll();
    f.close();
    // The removal runs only after the content matched; its own failure makes the result false.
    return written_by_earlier_version(bytes) && QFile::remove(file);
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
    // A fixed order keeps the MimeType line identical from run to run, so write_desktop_entry can
    // find the file unchanged.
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
        // Example: /opt/a$b becomes "/opt/a\$b" here, then the second pass doubles the backslash,
        // giving "/opt/a\\$b".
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
        // A program path /x%y is written as /x%%y.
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
        // An identical file is not rewritten, so its time stamp and the menus reading it stay as
        // they are.
        if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
            return true;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old entry whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        // The temporary file is discarded; the target keeps its previous content.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace lumtrex
