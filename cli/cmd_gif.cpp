/*
 * Two commands about animated GIFs. gif-frames hands each file to gif_to_frames, which writes its
 * frames into a folder under the file's own absolute folder, and then prints that folder. gif
 * loads every picture into one GifWriter and writes the encoded bytes once, atomically, to the -o
 * path. Both tell each file's outcome to a Report and return its exit code. gif holds back the
 * verdict on its pictures until the write is known, so one failed write fails every picture taken.
 */
#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "imaging/animation/gif_frames.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/files/native_path.h"

namespace lumtrex::cli {

// Takes each animated GIF apart into numbered BMP files in a folder beside it.
int cmd_gif_frames(const QStringList& args)
{
    const ParsedArgs p = parse_args(args, {}, {});
    if (!p.error.isEmpty() || p.files.isEmpty())
        return refuse(p, Say::tr("usage: lumtrex-cli gif-frames FILE..."));
    Report report(p, p.files.size());
    for (const QString& file : p.files) {
        if (report.refused_unreadable(file))
            continue;
        StderrPrompt prompt(file);
        // The prompt gathers what the conversion said, and that text becomes the reason of a
        // skipped or failed file.
        const GifFramesResult r = gif_to_frames(file, absolute_folder(file), prompt, write_file_atomically);
        switch (r) {
        case GifFramesResult::Written: {
            // The folder is computed again from the same inputs gif_to_frames got, only so that it
            // can be printed and reported.
            const QString folder = gif_frames_folder(absolute_folder(file), file);
            out_line(folder);
            report.ok(file, folder);
            break;
        }
        case GifFramesResult::NoExtension:
            err_line(Say::tr("%1: the file name has no extension").arg(file));
            report.failed(file, Say::tr("the file name has no extension"));
            break;
        case GifFramesResult::NotGif:
        case GifFramesResult::NotAnimated:
            // When the prompt heard nothing, a default text is used, so a skipped file always has
            // a reason.
            report.skipped(file, prompt.said().isEmpty() ? Say::tr("not an animated GIF") : prompt.said());
            break;
        case GifFramesResult::Failed: report.failed(file, prompt.said()); break;
        }
    }
    return report.exit_code();
}

// One animated GIF from the pictures in order, as the editor's "save as GIF
// animation" writes it (without the editor's effects).
int cmd_gif(const QStringList& args)
{
    const ParsedArgs p = parse_args(
        args, {QStringLiteral("--delay"), QStringLiteral("--gif-palette"), QStringLiteral("-o")}, {});
    const QString usage =
        Say::tr("usage: lumtrex-cli gif [--delay N] [--gif-palette adaptive|system|web] -o OUT FILE...");
    const auto target = p.value(QStringLiteral("-o"));
    // Bad options, a missing or empty -o, or no files at all is a usage error, found before any
    // option value is checked.
    if (!p.error.isEmpty() || !target || target->isEmpty() || p.files.isEmpty())
        return refuse(p, usage);
    GifPalette option = GifPalette::Adaptive;
    if (!read_gif_palette(p, option))
        return 2;
    if (p.files.size() < 2) {
        err_line(core_text(QStringLiteral("GIF动画需要两张以上图片组成!")));
        return 2;
    }
    // With no --delay, the text 60 goes through the same conversion a given value would.
    const int delay = gif_delay_from_text(p.value(QStringLiteral("--delay")).value_or(QStringLiteral("60")));

    GifWriter gif(option);
    // A picture is done when the GIF it went into is written: the lines of the
    // pictures taken wait for that.
    Report report(p, p.files.size());
    QStringList taken;
    for (const QString& file : p.files) {
        if (report.refused_unreadable(file))
            continue;
        const ImageResult r = load_tool_picture(file);
        if (!r.ok()) {
            const QString why = describe_load_error(r);
            err_line(file + QStringLiteral(": ") + why);
            report.failed(file, why);
            continue;
        }
        // A negative result from add_gif_frame counts as out of memory; that picture is left out
        // and the rest still go in.
        if (add_gif_frame(gif, r.bitmap, delay) < 0) {
            err_line(Say::tr("%1: out of memory").arg(file));
            report.failed(file, Say::tr("out of memory"));
            continue;
        }
        out_line(file);
        taken << file;
    }
    // When every picture failed, nothing is encoded and the run exits 1 without writing.
    if (gif.frame_count() == 0) {
        err_line(Say::tr("no picture could be loaded; nothing written"));
        return 1;
    }
    QByteArray bytes;
    QString why;
    // The write runs only after a good encode; why holds the reason from whichever step failed.
    if (!gif.encode(bytes, &why) || !write_file_atomically(*target, bytes, &why)) {
        const QString reason = core_text(QString::fromUtf8(kSaveFailedText) + QStringLiteral(" (") + why + QLatin1Char(')'));
        err_line(reason);
        for (const QString& file : taken)
            report.failed(file, reason);
        return 1;
    }
    out_line(QStringLiteral("-> ") + *target);
    for (const QString& file : taken)
        report.ok(file, *target);
    return report.exit_code();
}

}  // namespace lumtrex::cli
