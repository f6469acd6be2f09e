#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "editor/batch_output.h"
#include "editor/editor_pictures.h"
#include "editor/settings_file.h"
#include "imaging/files/native_path.h"
#include "platform/app_paths.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace lumtrex::cli {

namespace {

const char* const kEditUsage = QT_TRANSLATE_NOOP("cli",
    "usage: lumtrex-cli edit --settings FILE.json [--save new|overwrite|dir:PATH] [--quality 0..100]\n"
    "                        [--gif-palette adaptive|system|web] [--no-trash] FILE...\n"
    "       lumtrex-cli edit --print-defaults");

// The editor's "nothing to change" message.
const char* const kNothingEnabledText = "图片没有任何改变!请将相关设置生效";

bool parse_save(const QString& text, EditRun& run, QString& error)
{
    if (text == QLatin1String("new")) {
        run.mode = OutputMode::NewFile;
    } else if (text == QLatin1String("overwrite")) {
        run.mode = OutputMode::Overwrite;
    } else if (text.startsWith(QLatin1String("dir:"))) {
        run.mode = OutputMode::Folder;
        run.out_dir = text.mid(4);
        if (run.out_dir.isEmpty() || !is_dir(run.out_dir)) {
            error = Say::tr("--save dir:PATH needs an existing folder");
            return false;
        }
    } else {
        error = Say::tr("--save takes new, overwrite or dir:PATH");
        return false;
    }
    return true;
}

}  // namespace

// The editor's batch run without its window: every file loaded, stamped with its
// photo time when the stamp follows photo times, rendered with the settings file,
// cropped when the crop is on, named and saved.
int cmd_edit(const QStringList& args)
{
    const ParsedArgs p = parse_args(
        args, {QStringLiteral("--jobs"), QStringLiteral("--settings"), QStringLiteral("--save"), QStringLiteral("--quality"),
               QStringLiteral("--gif-palette")},
        {QStringLiteral("--print-defaults"), QStringLiteral("--no-trash")});
    const QString usage = Say::tr(kEditUsage);
    if (!p.error.isEmpty())
        return refuse(p, usage);
    if (p.flag(QStringLiteral("--print-defaults"))) {
        const QByteArray json = settings_to_json(EditorSettings(), ShapeList());
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        return 0;
    }
    const auto settings_file = p.value(QStringLiteral("--settings"));
    if (!settings_file || p.files.isEmpty())
        return refuse(p, usage);

    // Everything is checked before the first file is touched.
    EditRun run;
    QFile f;
    if (!open_for_reading(f, *settings_file)) {
        err_line(Say::tr("%1: cannot read the settings file").arg(*settings_file));
        return 2;
    }
    QString error;
    if (!settings_from_json(f.readAll(), run.settings, run.shapes, &error)) {
        err_line(*settings_file + QStringLiteral(": ") + core_text(error));
        return 2;
    }
    if (const auto save = p.value(QStringLiteral("--save")); save && !parse_save(*save, run, error)) {
        err_line(error);
        return 2;
    }
    if (!read_quality(p, 0, 100, run.save.jpeg_quality) || !read_gif_palette(p, run.save.gif_palette))
        return 2;
    run.save.keep_original = read_keep_original(p);
    if (!run.settings.any_effect_enabled()) {
        err_line(core_text(QString::fromUtf8(kNothingEnabledText)));
        return 2;
    }
    if (!load_editor_pictures(run.settings, program_folder(), run.pictures, &error)) {
        err_line(core_text(error));
        return 2;
    }
    run.time_stamp = editor_time_stamp(QDateTime::currentDateTime(), run.settings.date.date_format);

    int jobs = 1;
    if (!read_jobs(p, jobs))
        return 2;
    Report report(p, p.files.size());
    auto edit_one = [&report](const QString& file, EditRun& with) {
        if (report.refused_unreadable(file))
            return false;
        StderrPrompt prompt(file);
        const EditOutcome r = edit_file(file, with, prompt);
        if (r.kind != EditOutcome::Saved) {
            if (r.kind == EditOutcome::NotAccepted) {
                err_line(core_text(r.message));
                const QString named = file + QStringLiteral(": ");
                report.skipped(file, r.message.startsWith(named) ? r.message.mid(named.size()) : r.message);
            } else {
                err_line(file + QStringLiteral(": ") + core_text(r.message));
                report.failed(file, r.message);
            }
            return false;
        }
        out_line(file + QStringLiteral(" -> ") + r.target);
        report.ok(file, r.target);
        return true;
    };
    // The first picture fixes what a run learns from it (the stamp's date format
    // when the photo time cannot be read); with several jobs the others then
    // each work on their own copy of the run. Qt draws text into pictures on any
    // thread.
    if (jobs <= 1 || p.files.size() < 2) {
        for_each_file(p.files, 1, [&](const QString& file) { return edit_one(file, run); });
        return report.exit_code();
    }
    edit_one(p.files.first(), run);
    for_each_file(p.files.mid(1), jobs, [&](const QString& file) {
        EditRun mine = run;
        return edit_one(file, mine);
    });
    return report.exit_code();
}

}  // namespace lumtrex::cli
