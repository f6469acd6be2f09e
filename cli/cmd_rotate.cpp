#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/stderr_prompt.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_transform.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "platform/settings_store.h"

namespace lumtrex::cli {

namespace {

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

// Rotates or mirrors each picture and writes it over itself, as the main window's
// one-click transforms do: the picture is loaded as the preview loads it and
// written with savepic at the depth it was loaded with; an animated GIF is
// rewritten frame by frame.
int cmd_rotate(const QStringList& args)
{
    ParsedArgs p = parse_args(args, {QStringLiteral("--jobs")}, {});
    const QString usage = QStringLiteral("usage: lumtrex-cli rotate cw|ccw|flip-h|flip-v FILE...");
    if (!p.error.isEmpty() || p.files.size() < 2)
        return refuse(p, usage);
    const auto t = parse_transform(p.files.takeFirst());
    if (!t)
        return refuse(p, usage);

    SaveOptions opt;
    opt.jpeg_quality = SettingsStore().read_main().jpeg_quality;
    int jobs = 1;
    if (!read_jobs(p, jobs))
        return 2;
    StderrPrompt prompt;
    const int failed = for_each_file(p.files, jobs, [&](const QString& file) {
        if (!has_kind(file, QString::fromLatin1(kConvExts))) {
            err_line(file + QStringLiteral(": not a picture the transforms take, skipped"));
            return true;
        }
        if (file_ext(file) == QLatin1String(".gif")) {
            QByteArray bytes;
            QString why;
            if (!read_file_bytes(file, bytes, &why)) {
                err_line(file + QStringLiteral(": ") + QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") +
                         why + QLatin1Char(')'));
                return false;
            }
            // A damaged GIF is left alone rather than rewritten from the part
            // that could still be read.
            const GifSummary s = scan_gif(bytes);
            if (!s.ok()) {
                err_line(file + QStringLiteral(": ") + QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") +
                         s.error + QLatin1Char(')'));
                return false;
            }
            if (s.frame_count >= 2) {
                QByteArray out;
                if (!transform_animation(bytes, *t, opt.gif_palette, out, &why) ||
                    !write_file_atomically(file, out, &why)) {
                    prompt.tell(QString::fromUtf8(kSaveFailedText));
                    err_line(file + QStringLiteral(": ") + why);
                    return false;
                }
                out_line(file);
                return true;
            }
        }
        ImageResult r = load_preview(file);
        if (!r.ok()) {
            err_line(file + QStringLiteral(": ") + describe_load_error(r));
            return false;
        }
        opt.pic_bits = pic_bits_for(r.depth);
        if (!apply_transform(r.bitmap, *t) || !savepic(file, file, r.bitmap, opt, prompt)) {
            return false;
        }
        out_line(file);
        return true;
    });
    return failed ? 1 : 0;
}

}  // namespace lumtrex::cli
