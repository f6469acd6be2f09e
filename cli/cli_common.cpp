#include "cli/cli_common.h"

#include "imaging/codecs/loader.h"
#include "imaging/files/native_path.h"
#include "platform/trash.h"
#include "tools/batch/work_pool.h"
#include "tools/convert/naming.h"

#include <QDateTime>

#include <atomic>
#include <cstdio>

namespace lumtrex::cli {

std::optional<QString> ParsedArgs::value(const QString& name) const
{
    std::optional<QString> v;
    for (const auto& o : options)
        if (o.first == name)
            v = o.second;
    return v;
}

bool ParsedArgs::flag(const QString& name) const
{
    for (const auto& o : options)
        if (o.first == name)
            return true;
    return false;
}

ParsedArgs parse_args(const QStringList& args, const QStringList& takes_value, const QStringList& flags)
{
    ParsedArgs p;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            p.files += args.mid(i + 1);
            break;
        }
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            QString name = a, val;
            const int eq = a.indexOf(QLatin1Char('='));
            if (eq > 0) {
                name = a.left(eq);
                val = a.mid(eq + 1);
            }
            if (takes_value.contains(name)) {
                if (eq < 0) {
                    if (i + 1 >= args.size()) {
                        p.error = QStringLiteral("option %1 needs a value").arg(name);
                        return p;
                    }
                    val = args[++i];
                }
                p.options.append({name, val});
            } else if (flags.contains(name) && eq < 0) {
                p.options.append({name, QString()});
            } else {
                p.error = QStringLiteral("unknown option %1").arg(name);
                return p;
            }
            continue;
        }
        p.files << a;
    }
    return p;
}

std::optional<GifPalette> parse_gif_palette(const QString& text)
{
    if (text == QLatin1String("adaptive"))
        return GifPalette::Adaptive;
    if (text == QLatin1String("system"))
        return GifPalette::System;
    if (text == QLatin1String("web"))
        return GifPalette::Web;
    return std::nullopt;
}

int refuse(const ParsedArgs& p, const QString& usage)
{
    err_line(p.error.isEmpty() ? usage : p.error + QLatin1Char('\n') + usage);
    return 2;
}

bool read_int(const ParsedArgs& p, const QString& name, int lo, int hi, int& value)
{
    const auto text = p.value(name);
    if (!text)
        return true;
    bool ok = false;
    const int v = text->toInt(&ok);
    if (!ok || v < lo || v > hi) {
        err_line(QStringLiteral("%1 takes a number from %2 to %3").arg(name).arg(lo).arg(hi));
        return false;
    }
    value = v;
    return true;
}

bool read_quality(const ParsedArgs& p, int lo, int hi, int& quality)
{
    return read_int(p, QStringLiteral("--quality"), lo, hi, quality);
}

bool read_gif_palette(const ParsedArgs& p, GifPalette& palette)
{
    const auto text = p.value(QStringLiteral("--gif-palette"));
    if (!text)
        return true;
    const auto g = parse_gif_palette(*text);
    if (!g) {
        err_line(QStringLiteral("--gif-palette takes adaptive, system or web"));
        return false;
    }
    palette = *g;
    return true;
}

KeepOriginal read_keep_original(const ParsedArgs& p)
{
    return p.flag(QStringLiteral("--no-trash")) ? KeepOriginal() : KeepOriginal(keep_in_trash);
}

bool read_jobs(const ParsedArgs& p, int& jobs)
{
    return read_int(p, QStringLiteral("--jobs"), 1, 64, jobs);
}

int for_each_file(const QStringList& files, int jobs, const std::function<bool(const QString&)>& work)
{
    std::atomic<int> failed{0};
    run_parallel(int(files.size()), jobs, [&](int i) {
        if (!work(files[i]))
            ++failed;
    });
    return failed;
}

// A line names files by the bytes they were given with (path_to_native keeps
// the bytes of names that are not UTF-8; everything else is UTF-8 as before).
void err_line(const QString& text) { std::fprintf(stderr, "%s\n", path_to_native(text).constData()); }
void out_line(const QString& text)
{
    std::fprintf(stdout, "%s\n", path_to_native(text).constData());
    std::fflush(stdout);
}

QString describe_load_error(const ImageResult& r)
{
    if (r.error.startsWith(QLatin1String("Unknown picture file extension")))
        return r.error;
    return QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") + r.error + QLatin1Char(')');
}

QString time_stamp() { return time_stamp_now(); }

}  // namespace lumtrex::cli
