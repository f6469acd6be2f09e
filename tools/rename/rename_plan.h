// The batch renamer's plan: one row per entry, old name and new name in one
// folder, with what can be told before anything is renamed (names that are
// unsafe, new names that clash with an existing file or with each other).
#pragma once

#include "tools/rename/rename_template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumtrex::rename {

// One entry to rename: its folder and its name, both as the file system
// spells them (bytes).
struct Entry {
    QByteArray dir;      // absolute folder
    QByteArray name;     // name in that folder
    QString problem;     // set when the entry cannot be told apart on disk
};

enum class Clash {
    None,
    Existing,   // another file or folder already has the new name when this row's turn comes
    Duplicate,  // another row gets the same new name
};

struct PlanRow {
    Entry entry;
    QByteArray new_name;
    Clash clash = Clash::None;
    QString unsafe;  // why new_name cannot be used (mark_unsafe), empty when it can
    bool unchanged() const { return entry.name == new_name; }
};

// dir + "/" + name.
QByteArray join(const QByteArray& dir, const QByteArray& name);

// The entries named by the main list: a folder and the names it shows. A name
// the list could only show with replacement characters (its bytes are not
// valid UTF-8) is looked up among the folder's entries; when several entries
// show the same way the entry gets a problem text instead of a guess.
std::vector<Entry> resolve_entries(const QString& folder, const QStringList& names);
// One path from the command line, looked up the same way.
Entry resolve_path(const QString& path);

// Old names to new names, in entry order; clashes not yet marked.
std::vector<PlanRow> build_plan(const std::vector<Entry>& entries, const RenameOptions& opt);

// The refusal of templates that leave names as they are: false when the name
// template has neither "#" nor "*", or has "*" but no "#" while the extension
// template has neither.
bool templates_change_names(const RenameOptions& opt);
// The message of that refusal.
QString unchanged_names_text();

// Marks rows whose new name is taken when their turn comes (rows run top to
// bottom, so a name that an earlier row moves away is free) and rows sharing
// one new name. Returns the number of marked rows.
int mark_clashes(std::vector<PlanRow>& plan);

// The one rule for new names: why `name` cannot be given to an entry of a
// folder whose names hold at most `name_max` bytes (empty, "." or "..", a "/"
// or a NUL byte, too long); empty when it can.
QString unsafe_name_reason(const QByteArray& name, long name_max);
// The longest name the file system of `dir` takes, in bytes.
long folder_name_max(const QByteArray& dir);
// Sets PlanRow::unsafe on every row that changes its name by that rule
// ("“old”：reason"). Returns the number of marked rows.
int mark_unsafe(std::vector<PlanRow>& plan);

// A row whose new name cannot be used as a file name, or a template that
// would put control characters into names: what stops a run before anything
// is renamed.
struct UnsafeRow {
    int row;        // -1 for a template
    QString text;   // the message, naming the entry
};
std::vector<UnsafeRow> unsafe_rows(const std::vector<PlanRow>& plan, const RenameOptions& opt);
// The message for the template part of that refusal; empty when the templates are fine.
QString unsafe_template_text(const RenameOptions& opt);

}  // namespace lumtrex::rename
