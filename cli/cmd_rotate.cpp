/*
 * Applies one rotation or mirror, named by the first argument, to every following file through
 * transform_file. JPEG quality comes from the stored main settings and the keep-original choice
 * from the command line. Files may run in parallel with --jobs, and each outcome is printed and
 * told to the Report, whose exit code ends the run.
 */
#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "imaging/pixels/exts.h"
#include "platform/settings_store.h"
#include "tools/transform/transform_file.h"

namespace lumtrex::cli {

namespace {

// Only these exact, case-sensitive words are taken; anything else is a usage error.
std::optional<Transform> parse_transform(const QString& t)
{
    if (t == QLatin1String("cw"))
        return Transform::RotateCw;
    if (t == QLatin1String("ccw"))
        return Transform::RotateCcw;
    if (t == QLatin1String("flip-h"))
        return Transform::FlipH;
    if (t == QLatin1String("flip-v"))
        return Transform::FlipV;
    return std::nullopt;
}

}  // namespace

// Rotates or mirrors each picture and writes it over itself, through the same
// transform_file the main window's one-click transforms use.
int cmd_rotate(const QStringList& args)
{
    ParsedArgs p = parse_args(args, {QStringLiteral("--jobs")}, {QStringLiteral("--no-trash")});
    const QString usage = Say::tr("usage: lumtrex-cli rotate cw|ccw|flip-h|flip-v [--no-trash] FILE...");
    // At least two arguments are needed: the transform word and one file.
    if (!p.error.isEmpty() || p.files.size() < 2)
        return refuse(p, usage);
    // takeFirst drops the transform word, so p.files, the report size and the loop see only
    // pictures.
    const auto t = parse_transform(p.files.takeFirst());
    if (!t)
        return refuse(p, usage);

    SaveOptions opt;
    opt.jpeg_quality = SettingsStore().read_main().jpeg_quality;
    opt.keep_original = read_keep_original(p);
    int jobs = 1;
    if (!read_jobs(p, jobs))
        return 2;
    const QString conv_exts = QString::fromLatin1(kConvExts);
    Report report(p, p.files.size());
    for_each_file(p.files, jobs, [&](const QString& file) {
        if (report.refused_unreadable(file))
            return false;
        StderrPrompt prompt(file);
        const TransformFileResult r = transform_file(file, *t, opt, conv_exts, prompt);
        switch (r.outcome) {
        // A skipped file returns true like a done one; only load and save failures return false.
        case TransformOutcome::Skipped:
            err_line(Say::tr("%1: not a picture the transforms take, skipped").arg(file));
            report.skipped(file, Say::tr("not a picture the transforms take"));
            return true;
        case TransformOutcome::Done:
            out_line(file);
            report.ok(file, file);
            return true;
        case TransformOutcome::LoadFailed:
            err_line(file + QStringLiteral(": ") + core_text(r.detail));
            report.failed(file, r.detail);
            return false;
        case TransformOutcome::SaveFailed:
            if (!r.detail.isEmpty())
                err_line(file + QStringLiteral(": ") + core_text(r.detail));
            // When transform_file gives no detail, the reason is what the prompt was told.
            report.failed(file, r.detail.isEmpty() ? prompt.said() : r.detail);
            return false;
        }
        return false;
    });
    return report.exit_code();
}

}  // namespace lumtrex::cli
