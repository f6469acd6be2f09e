// The "Lumtrex" entry in the file managers' "Open with" menus: a desktop entry
// that starts the program with the chosen file.
#pragma once

#include <QString>
#include <QStringList>

namespace lumtrex {

// The packaged program's entry ID; only the package installs it.
extern const char* const kPackagedEntryId;  // "lumtrex.desktop"
// The ID a program run from a build folder registers itself under, so that it
// never shadows the packaged entry of an installed program.
extern const char* const kBuildEntryId;  // "lumtrex-build.desktop"

// Whether `program` is an installed one: its package's entry
// <prefix>/share/applications/lumtrex.desktop lies beside <prefix>/bin.
bool installed_program(const QString& program);
// The entry `program` writes for itself: none (empty) for an installed program,
// which relies on its packaged entry; else <data_home>/applications/lumtrex-build.desktop.
QString own_desktop_entry_file(const QString& program, const QString& data_home);
// own_desktop_entry_file with $XDG_DATA_HOME.
QString desktop_entry_file(const QString& program);
// Earlier versions wrote their bare entry (no icon, no comment) under the packaged
// ID into <data_home>/applications, where it hid the packaged entry and outlived
// the package. Removes that file when it is exactly such an entry; a file the
// user or a package wrote there is left alone. True when a file was removed.
bool retire_stale_desktop_entry(const QString& data_home);
QString data_home();  // $XDG_DATA_HOME (~/.local/share)
// The image and video MIME types of the system's MIME database, sorted.
QStringList desktop_mime_types();
// The entry's text: Exec runs `program` quoted (with the desktop-entry escapes
// for quotes, backslashes, "$", "`" and "%"), followed by %f.
QString desktop_entry_text(const QString& program, const QStringList& mime_types);
// Writes `text` to `file` (creating its folder) unless the file already holds
// exactly that text. True when the file holds the text afterwards.
bool write_desktop_entry(const QString& file, const QString& text);

}  // namespace lumtrex
