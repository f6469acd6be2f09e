/*
 * Parses the rename command line into RenameOptions and builds a plan of old and new names for the
 * given paths. With --dry-run it prints that plan along with each row's problem; otherwise it runs
 * the plan through run_plan, which also yields a journal. --undo takes a journal instead and
 * allows no other option or file. Each row is matched back to its given path by its position in
 * the plan.
 */
#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "platform/app_paths.h"
#include "tools/rename/rename_plan.h"
#include "tools/rename/rename_run.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <limits>

namespace lumtrex::cli {

namespace {

using namespace lumtrex::rename;

const char kUsage[] = QT_TRANSLATE_NOOP("cli",
    "usage: lumtrex-cli rename --name TEMPLATE [--ext TEMPLATE] [--start N|LETTERS] [--step N] [--letters]\n"
    "                          [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] FILE...\n"
    "       lumtrex-cli rename --undo JOURNAL");

// Maps a --case word to its conversion by exact, case-sensitive match; any other word gives
// nullopt, which the caller treats as a usage error.
std::optional<CaseConv> parse_case(const QString& t)
{
    static const struct {
        const char* name;
        CaseConv conv;
    } kCases[] = {{"upper", CaseConv::AllUpper},      {"lower", CaseConv::AllLower},
                  {"name-upper", CaseConv::NameUpper}, {"name-lower", CaseConv::NameLower},
                  {"ext-upper", CaseConv::ExtUpper},   {"ext-lower", CaseConv::ExtLower}};
    for (const auto& c : kCases)
        if (t == QLatin1String(c.name))
            return c.conv;
    return std::nullopt;
}

// Accepts only text that toLongLong reads and that fits the signed 32-bit range, e.g. 2147483647
// is taken and 2147483648 refused, though the result is returned as 64-bit.
std::optional<std::int64_t> parse_int32(const QString& t)
{
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return v;
}

// The path to print for a name of an entry: in the folder the file was given with.
QString new_path_shown(const QString& given, const QByteArray& new_name)
{
    // With no slash, lastIndexOf gives -1 and left(0) is empty, so x.jpg renamed to y.jpg shows as
    // y.jpg, while a/b/x.jpg shows as a/b/y.jpg.
    const int slash = given.lastIndexOf(QLatin1Char('/'));
    return given.left(slash + 1) + display_name(new_name);
}

int undo(const QString& journal)
{
    // An error for the whole journal exits 1 at once; otherwise per-entry failures are printed,
    // the count of restored names still shows, and the exit is 1 if any entry failed.
    const UndoReport rep = undo_journal(journal);
    if (!rep.error.isEmpty()) {
        err_line(core_text(rep.error));
        return 1;
    }
    for (const QString& f : rep.failures)
        err_line(core_text(f));
    out_line(Say::tr("restored %1 names").arg(rep.restored));
    return rep.failures.isEmpty() ? 0 : 1;
}

}  // namespace

// Renames files and folders from a name template and an extension template,
// as the batch rename window does, never replacing an existing name. Each
// run's renames are written to a journal that --undo puts back.
int cmd_rename(const QStringList& args)
{
    const QString usage = Say::tr(kUsage);
    ParsedArgs p = parse_args(args,
                              {QStringLiteral("--name"), QStringLiteral("--ext"), QStringLiteral("--start"),
                               QStringLiteral("--step"), QStringLiteral("--case"), QStringLiteral("--undo")},
                              {QStringLiteral("--letters"), QStringLiteral("--dry-run")});
    if (!p.error.isEmpty())
        return refuse(p, usage);
    // --undo must come alone: any file or any second option makes it a usage error.
    if (const auto journal = p.value(QStringLiteral("--undo"))) {
        if (!p.files.isEmpty() || p.options.size() != 1)
            return refuse(p, usage);
        return undo(*journal);
    }
    const auto name = p.value(QStringLiteral("--name"));
    if (!name || p.files.isEmpty())
        return refuse(p, usage);

    RenameOptions opt;
    opt.name_template = *name;
    opt.ext_template = p.value(QStringLiteral("--ext")).value_or(QStringLiteral("*"));
    opt.kind = p.flag(QStringLiteral("--letters")) ? SeqKind::Letter : SeqKind::Number;
    if (const auto start = p.value(QStringLiteral("--start"))) {
        // In letter mode the start text is upper-cased and read by y_123; an empty text is refused
        // on the next line whatever y_123 returns.
        const auto v = opt.kind == SeqKind::Letter ? y_123(start->toUpper().toLatin1()) : parse_int32(*start);
        if (!v || (opt.kind == SeqKind::Letter && start->isEmpty())) {
            err_line(opt.kind == SeqKind::Letter ? Say::tr("--start takes letters A-Z")
                                                 : Say::tr("--start takes an integer"));
            return 2;
        }
        opt.start = *v;
    }
    if (const auto step = p.value(QStringLiteral("--step"))) {
        const auto v = parse_int32(*step);
        if (!v) {
            err_line(Say::tr("--step takes an integer"));
            return 2;
        }
        opt.step = *v;
    }
    if (const auto c = p.value(QStringLiteral("--case"))) {
        const auto conv = parse_case(*c);
        if (!conv)
            return refuse(p, usage);
        opt.case_conv = *conv;
    }
    // A template set that templates_change_names rejects stops the run with exit 2 before any path
    // is resolved.
    if (!templates_change_names(opt)) {
        err_line(core_text(unchanged_names_text()));
        return 2;
    }

    std::vector<Entry> entries;
    entries.reserve(p.files.size());
    for (const QString& f : p.files)
        entries.push_back(resolve_path(f));
    std::vector<PlanRow> plan = build_plan(entries, opt);
    // Unsafe names stop the whole run before anything is renamed.
    const std::vector<UnsafeRow> unsafe = unsafe_rows(plan, opt);
    if (!unsafe.empty()) {
        for (const UnsafeRow& u : unsafe)
            err_line(core_text(u.text));
        err_line(Say::tr("nothing renamed"));
        return 2;
    }
    // The clash marks feed the dry-run reasons below.
    mark_clashes(plan);
    Report report(p, qsizetype(plan.size()));

    // index_of relies on plan having one row per given path, in the same order, and on plan not
    // being reallocated while these lambdas are in use, since the offset of a row is used as an
    // index into p.files.
    auto index_of = [&](const PlanRow& row) { return int(&row - plan.data()); };
    auto new_path = [&](const PlanRow& row) { return new_path_shown(p.files[index_of(row)], row.new_name); };
    auto arrow = [&](const PlanRow& row) {
        return new_path_shown(p.files[index_of(row)], row.entry.name) + QStringLiteral(" → ") + new_path(row);
    };

    if (p.flag(QStringLiteral("--dry-run"))) {
        int trouble = 0;
        for (const PlanRow& row : plan) {
            out_line(arrow(row));
            struct stat st;
            QString why = row.entry.problem;
            // lstat checks that the old path exists without following a symbolic link. A row's own
            // problem outranks a missing file, which outranks a taken name, which outranks a
            // duplicate.
            if (why.isEmpty() && ::lstat(join(row.entry.dir, row.entry.name).constData(), &st) != 0)
                why = Say::tr("no such file");
            else if (why.isEmpty() && row.clash == Clash::Existing)
                why = Say::tr("the new name is already taken");
            else if (why.isEmpty() && row.clash == Clash::Duplicate)
                why = Say::tr("another entry gets the same new name");
            if (!why.isEmpty()) {
                err_line(p.files[index_of(row)] + QStringLiteral(": ") + core_text(why));
                report.failed(p.files[index_of(row)], why);
                ++trouble;
            } else {
                report.ok(p.files[index_of(row)], new_path(row));
            }
        }
        // Any troubled row makes the dry run exit 1; nothing is renamed either way.
        return trouble ? 1 : 0;
    }

    // Rows whose new name is their old name are neither renamed nor failed:
    // they are done as they are.
    std::vector<char> told(plan.size(), 0);
    const RunReport rep = run_plan(
        plan, journal_folder(data_folder()),
        [&](const PlanRow& row, const QString& why) {
            err_line(p.files[index_of(row)] + QStringLiteral(": ") + core_text(why));
            report.failed(p.files[index_of(row)], why);
            told[std::size_t(index_of(row))] = 1;
            // The failure is printed and recorded, then true is returned to run_plan for every row
            // that fails.
            return true;
        },
        NoReplaceMethod::Auto, [&](const PlanRow& row) {
            out_line(arrow(row));
            report.ok(p.files[index_of(row)], new_path(row));
            told[std::size_t(index_of(row))] = 1;
        });
    // Rows that neither callback reached are reported as done under the path they were given with.
    for (const PlanRow& row : plan)
        if (!told[std::size_t(index_of(row))])
            report.ok(p.files[index_of(row)], p.files[index_of(row)]);
    if (!rep.journal.isEmpty())
        err_line(Say::tr("journal: %1").arg(rep.journal));
    if (!rep.journal_error.isEmpty())
        err_line(Say::tr("no journal written: %1").arg(core_text(rep.journal_error)));
    // The exit code comes from run_plan's failed flag, not from the report, and a journal error
    // alone does not change it.
    return rep.failed ? 1 : 0;
}

}  // namespace lumtrex::cli
