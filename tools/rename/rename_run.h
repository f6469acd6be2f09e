// Carrying out a rename plan, with a journal of what was renamed so that the
// run can be undone, and the undo itself.
#pragma once

#include "tools/rename/no_replace.h"
#include "tools/rename/rename_plan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lumtrex::rename {

struct RunReport {
    int renamed = 0;
    int unchanged = 0;     // rows whose new name is their old name
    int failed = 0;
    bool stopped = false;  // the failure handler said no
    QString journal;       // the journal written, empty when nothing was renamed
    QString journal_error; // why no journal could be written (the renames went on)
};

// Told about a failed row with the reason; returns true to go on with the next row.
using FailureHandler = std::function<bool(const PlanRow& row, const QString& why)>;
// Told about each row renamed.
using RenamedHandler = std::function<void(const PlanRow& row)>;

// Renames the rows from top to bottom, never replacing anything. Each rename
// done is written to a journal in `journal_dir` (created when missing; none
// when empty) as it happens.
RunReport run_plan(const std::vector<PlanRow>& plan, const QString& journal_dir, const FailureHandler& on_failure,
                   NoReplaceMethod method = NoReplaceMethod::Auto, const RenamedHandler& on_renamed = {});

// Where the journals go inside the program's data folder.
QString journal_folder(const QString& data_dir);

// The newest journal of `journal_dir` that has not been undone; empty when none.
QString last_journal(const QString& journal_dir);

// How many renames a journal holds.
int journal_size(const QString& journal_path);

struct UndoReport {
    int restored = 0;
    QStringList failures;  // one message per entry left as it is, naming it
    QString error;         // the journal itself could not be read
};

// Puts the names of a journal back, newest first. An entry is refused when
// its new name is gone or now names another file. A journal that was read is
// marked as undone (renamed with ".undone" after it), so it is not offered again.
UndoReport undo_journal(const QString& journal_path);

// Escaping of a path for a journal line: "\\", "\t", "\n", "\r" written with a
// backslash; every other byte as it is.
QByteArray journal_escape(const QByteArray& path);
QByteArray journal_unescape(const QByteArray& text);

}  // namespace lumtrex::rename
