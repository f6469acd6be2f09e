/*
 * Checks the resize options, then hands each accepted picture to resize_file with one shared time
 * stamp and prints where it was written. Files go through for_each_file with the --jobs count. The
 * callback returns true only for a written file, and every skip and failure is told to the one
 * Report whose exit code ends the run.
 */
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "tools/convert/naming.h"
#include "tools/convert/size_run.h"
#include "imaging/files/native_path.h"

#include <QRegularExpression>

namespace lumtrex::cli {

namespace {

// "WxH": each side digits only, an empty side counting as 0.
bool parse_size(const QString& text, int& w, int& h)
{
    // Each side takes up to nine digits, so toInt cannot overflow: 999999999x1 is read as is,
    // while 800 or 800x600x2 do not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{0,9})[xX](\\d{0,9})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // An empty side becomes 0, so 800x reads as 800 by 0 and x reads as 0 by 0; the caller's zero
    // check refuses both.
    w = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    h = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    return true;
}

}  // namespace

// Writes each picture again at another size, as the converter's resolution page does.
int cmd_resize(const QStringList& args)
{
    const ParsedArgs p = parse_args(args,
                                    {QStringLiteral("--jobs"), QStringLiteral("--size"), QStringLiteral("--keep-ratio"), QStringLiteral("--filter"),
                                     QStringLiteral("--quality"), QStringLiteral("--gif-palette")},
                                    {QStringLiteral("--overwrite"), QStringLiteral("--no-trash")});
    const QString usage = QStringLiteral(
        "usage: lumtrex-cli resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged] "
        "[--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] FILE...");
    if (!p.error.isEmpty())
        return refuse(p, usage);
    SizeOptions opt;
    const auto size = p.value(QStringLiteral("--size"));
    if (!size || p.files.isEmpty())
        return refuse(p, usage);
    if (!parse_size(*size, opt.width, opt.height)) {
        err_line(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, for example 800x600"));
        return 2;
    }
    // A zero side is refused here with exit 2, before any other option is read.
    if (opt.width == 0 || opt.height == 0) {
        err_line(QString::fromUtf8(kZeroSizeText));
        return 2;
    }
    if (const auto k = p.value(QStringLiteral("--keep-ratio"))) {
        if (*k == QLatin1String("area"))
            opt.fit = FitMode::Area;
        else if (*k == QLatin1String("resolution"))
            opt.fit = FitMode::Resolution;
        else {
            err_line(QStringLiteral("--keep-ratio takes area or resolution"));
            return 2;
        }
    }
    if (const auto f = p.value(QStringLiteral("--filter"))) {
        if (*f == QLatin1String("smooth"))
            opt.filter = ResampleFilter::Smooth;
        else if (*f == QLatin1String("sharp"))
            opt.filter = ResampleFilter::Sharp;
        else if (*f == QLatin1String("jagged"))
            opt.filter = ResampleFilter::Jagged;
        else {
            err_line(QStringLiteral("--filter takes smooth, sharp or jagged"));
            return 2;
        }
    }
    // Quality must lie between 1 and 100; a bad quality or palette exits 2.
    if (!read_quality(p, 1, 100, opt.jpeg_quality) || !read_gif_palette(p, opt.gif_palette))
        return 2;
    opt.overwrite = p.flag(QStringLiteral("--overwrite"));
    opt.keep_original = read_keep_original(p);

    if (!read_jobs(p, opt.jobs))
        return 2;
    // The stamp is taken once, so every file of the run is given the same one.
    const QString stamp = time_stamp();
    Report report(p, p.files.size());
    for_each_file(p.files, opt.jobs, [&](const QString& file) {
        if (report.refused_unreadable(file))
            return false;
        StderrPrompt prompt(file);
        // Files the resize run does not accept are skipped before their path is made absolute or
        // anything is loaded.
        if (!size_run_accepts(file)) {
            err_line(file + QStringLiteral(": not a BMP, JPEG, Targa or GIF file, skipped"));
            report.skipped(file, QStringLiteral("not a BMP, JPEG, Targa or GIF file"));
            return false;
        }
        const QString path = absolute_path(file);
        QString written;
        switch (resize_file(path, opt, stamp, prompt, &written)) {
        case SizeResult::Written:
            out_line(file + QStringLiteral(" -> ") + written);
            report.ok(file, written);
            break;
        case SizeResult::LoadFailed:
        // Load and save failures are reported with what the prompt was told.
        case SizeResult::SaveFailed: report.failed(file, prompt.said()); return false;
        case SizeResult::ResampleFailed: {
            // A resample failure prints its own line with the absolute path, and uses that line as
            // the reason only when the prompt heard nothing.
            const QString line = QStringLiteral("图片文件") + path + QStringLiteral("出错,此图片将不被处理!");
            err_line(line);
            report.failed(file, prompt.said().isEmpty() ? line : prompt.said());
            return false;
        }
        }
        return true;
    });
    return report.exit_code();
}

}  // namespace lumtrex::cli
