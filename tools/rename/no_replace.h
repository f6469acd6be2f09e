// Renaming that never replaces: when the new name is taken the rename fails
// and both files stay as they were.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrex::rename {

enum class NoReplaceMethod {
    Auto,        // renameat2 with RENAME_NOREPLACE, the fallback where the file system lacks it
    LinkUnlink,  // the fallback only (files: link, then unlink; folders: an empty placeholder)
};

// Renames `from` to `to` (full paths). On failure returns false with the
// reason in *why and leaves both names as they were. A new name that differs
// from the old one only in letter case, on a folder that ignores case, goes
// through a temporary name.
bool rename_no_replace(const QByteArray& from, const QByteArray& to, QString* why,
                       NoReplaceMethod method = NoReplaceMethod::Auto);

}  // namespace lumtrex::rename
