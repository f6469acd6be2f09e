// The file operation behind copy, cut, paste and delete: copies, moves or
// deletes a list of files and folders, asking before it deletes or overwrites
// and reporting progress through FileOpUi. Runs on the calling thread.
//
// Nothing is lost on any path:
// - a file is copied into a temporary file beside its target, flushed to disk and
//   only then renamed to the target name (replacing the old target only when the
//   user agreed), so a cancelled or failed copy leaves no half-written target;
// - a move within one file system is a rename; across file systems the whole item
//   is copied and flushed first and its source removed only afterwards; a
//   cancelled or failed item is rolled back (what it created is removed, its
//   source stays);
// - a stop (progress() answering false) is honoured before anything else is
//   written or replaced, also when it came while a question was open;
// - copying or moving a folder into itself or one of its subfolders is refused
//   before anything is touched;
// - copying an item onto itself (pasting into its own folder) makes a copy
//   named "<name> - 副本"; moving an item onto itself does nothing.
// Symbolic links are copied as links, never followed; other special files are
// refused.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumtrex {

// The operation codes of the program's clipboard: 1 move (cut), 2 copy, 3 delete.
enum class FileOp { Move = 1, Copy = 2, Delete = 3 };

// What the operation asks of the user and tells the user.
class FileOpUi {
public:
    virtual ~FileOpUi() = default;
    // Before deleting `count` items for good (`first` is the first one's name).
    virtual bool confirm_delete(int count, const QString& first) = 0;
    // Before replacing `target` (a file, or a folder whose contents are merged).
    virtual bool confirm_overwrite(const QString& target, bool folder) = 0;
    // `done` of `total` units of work; false asks the operation to stop.
    virtual bool progress(std::int64_t done, std::int64_t total) = 0;
    // Why the operation stopped.
    virtual void error(const QString& text) = 0;
};

enum FileOpCode : int { kFileOpOk = 0, kFileOpFailed = 1, kFileOpCancelled = 2 };

// Runs the operation on `sources` (full paths). Copy and move put each source into
// the folder `dest` under its own name; delete ignores `dest`. Returns kFileOpOk
// when everything asked for was done (items the user chose not to overwrite are
// skipped and count as done), kFileOpCancelled when the user declined the delete
// or stopped the operation, kFileOpFailed after telling ui.error() why.
int file_operation(FileOp op, const QStringList& sources, const QString& dest, FileOpUi& ui);

// The name a copy of `name` takes when pasted into its own folder: attempt 1
// "a - 副本.jpg", attempt 2 "a - 副本 (2).jpg", ...; a folder's name is not split
// at a dot.
QString copy_name(const QString& name, bool folder, int attempt);

}  // namespace lumtrex
