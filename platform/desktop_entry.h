// The "Lumtrex" entry in the file managers' "Open with" menus: a desktop entry
// that starts the program with the chosen file.
#pragma once

#include <QString>
#include <QStringList>

namespace lumtrex {

// $XDG_DATA_HOME/applications/lumtrex.desktop
QString desktop_entry_file();
// The image and video MIME types of the system's MIME database, sorted.
QStringList desktop_mime_types();
// The entry's text: Exec runs `program` quoted (with the desktop-entry escapes
// for quotes, backslashes, "$", "`" and "%"), followed by %f.
QString desktop_entry_text(const QString& program, const QStringList& mime_types);
// Writes `text` to `file` (creating its folder) unless the file already holds
// exactly that text. True when the file holds the text afterwards.
bool write_desktop_entry(const QString& file, const QString& text);

}  // namespace lumtrex
