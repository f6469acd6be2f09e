/*
 * Carries out the "convert" command. It parses the options, maps the --to text to a TargetFormat
 * and fills a FormatOptions from the remaining options, then runs convert_file on each file
 * through for_each_file. Each file's outcome goes to a Report and to a line on stdout or stderr.
 * Every option is checked before any file is touched, and one time stamp taken before the run
 * serves every file. The exit status is 2 for a command line that cannot be run, else whatever the
 * report decides.
 */
#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "imaging/codecs/loader.h"
#include "tools/convert/format_run.h"
#include "imaging/files/native_path.h"

#include <QFileInfo>

namespace lumtrex::cli {

namespace {

// Only lowercase names match, with jpg, tif and heif as aliases. The first six formats are always
// offered; webp, avif, heic and jxl only when target_available says this build can write them, so
// "--to webp" without that library ends in the usage message.
std::optional<TargetFormat> parse_target(const QString& t)
{
    if (t == QLatin1String("jpeg") || t == QLatin1String("jpg"))
        return TargetFormat::Jpeg;
    if (t == QLatin1String("bmp"))
        return TargetFormat::Bmp;
    if (t == QLatin1String("tga"))
        return TargetFormat::Tga;
    if (t == QLatin1String("gif"))
        return TargetFormat::Gif;
    if (t == QLatin1String("png"))
        return TargetFormat::Png;
    if (t == QLatin1String("tiff") || t == QLatin1String("tif"))
        return TargetFormat::Tiff;
    std::optional<TargetFormat> f;
    if (t == QLatin1String("webp"))
        f = TargetFormat::Webp;
    else if (t == QLatin1String("avif"))
        f = TargetFormat::Avif;
    else if (t == QLatin1String("heic") || t == QLatin1String("heif"))
        f = TargetFormat::Heic;
    else if (t == QLatin1String("jxl"))
        f = TargetFormat::Jxl;
    // A format this build has no library for is not offered.
    if (f && !target_available(*f))
        return std::nullopt;
    return f;
}

}  // namespace

// Writes each picture again in another format, as the converter's format page does.
int cmd_convert(const QStringList& args)
{
    const ParsedArgs p = parse_args(args, {QStringLiteral("--jobs"), QStringLiteral("--to"), QStringLiteral("--quality"),
                                           QStringLiteral("--bmp-bits"), QStringLiteral("--gif-palette"),
                                           QStringLiteral("--speed")},
                                    {QStringLiteral("--overwrite"), QStringLiteral("--no-trash"), QStringLiteral("--lossless"),
                                     QStringLiteral("--to-srgb")});
    const QString usage = Say::tr(
        "usage: lumtrex-cli convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] "
        "[--lossless] [--speed 0..10] [--bmp-bits 1|4|8|16|24|32] "
        "[--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] FILE...");
    if (!p.error.isEmpty())
        return refuse(p, usage);
    FormatOptions opt;
    const auto to = p.value(QStringLiteral("--to"));
    // A missing --to and an unknown or unavailable format both end in the usage message.
    const auto target = to ? parse_target(*to) : std::nullopt;
    if (!target || p.files.isEmpty())
        return refuse(p, usage);
    opt.target = *target;
    opt.overwrite = p.flag(QStringLiteral("--overwrite"));
    opt.to_srgb = p.flag(QStringLiteral("--to-srgb"));
    opt.keep_original = read_keep_original(p);
    if (!read_quality(p, 1, 100, opt.jpeg_quality) || !read_gif_palette(p, opt.gif_palette))
        return 2;
    // read_int only bounds the value to 1..32; the exact set of depths is checked below.
    if (!read_int(p, QStringLiteral("--bmp-bits"), 1, 32, opt.bmp_bits))
        return 2;
    // The quality serves JPEG and today's lossy formats alike.
    opt.encode.quality = opt.jpeg_quality;
    opt.encode.lossless = p.flag(QStringLiteral("--lossless"));
    if (!read_int(p, QStringLiteral("--speed"), 0, 10, opt.encode.speed))
        return 2;
    // Refuses values that lie inside 1..32 but are no BMP depth, such as 2 or 17; it also checks
    // bmp_bits when --bmp-bits is absent.
    if (!QList<int>{1, 4, 8, 16, 24, 32}.contains(opt.bmp_bits)) {
        err_line(Say::tr("--bmp-bits takes 1, 4, 8, 16, 24 or 32"));
        return 2;
    }

    if (!read_jobs(p, opt.jobs))
        return 2;
    // Taken once, so every file of the run gets the same stamp.
    const QString stamp = time_stamp();
    Report report(p, p.files.size());
    // The failure count for_each_file returns is not used; the exit status comes from the report.
    for_each_file(p.files, opt.jobs, [&](const QString& file) {
        if (report.refused_unreadable(file))
            return false;
        StderrPrompt prompt(file);
        const QFileInfo info(file);
        // The file name alone decides whether the converter is offered the file.
        if (!converter_accepts(info.fileName())) {
            err_line(Say::tr("%1: not a picture file, skipped").arg(file));
            report.skipped(file, Say::tr("not a picture file"));
            return false;
        }
        QString written;
        const FormatResult r = convert_file(absolute_folder(file), info.fileName(), opt, stamp, prompt, &written);
        if (r != FormatResult::Written) {
            // The line printed for any result other than Written; the report gets the prompt's own
            // text instead when the prompt said anything.
            const QString line =
                core_text(QStringLiteral("图片文件") + absolute_path(file) + QStringLiteral("出错,此图片将不被处理!"));
            err_line(line);
            report.failed(file, prompt.said().isEmpty() ? line : prompt.said());
            return false;
        }
        out_line(file + QStringLiteral(" -> ") + written);
        report.ok(file, written);
        return true;
    });
    return report.exit_code();
}

}  // namespace lumtrex::cli
