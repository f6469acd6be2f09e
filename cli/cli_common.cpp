/*
 * Implements the plumbing the command-line commands share. parse_args splits the arguments into
 * (name, value) option pairs and file names; when --files-from is given, read_file_list appends
 * the names it reads, through read_all, from a file or standard input. read_int, read_quality,
 * read_gif_palette, read_jobs and read_keep_original look their options up through value and flag,
 * and print what an option takes via err_line when its value is bad. for_each_file hands the files
 * to run_parallel and counts the failures. unreadable_reason and describe_load_error turn a file's
 * state or a load result into the text the commands show.
 */
#include "cli/cli_common.h"

#include "cli/language.h"

#include "imaging/codecs/loader.h"
#include "imaging/files/native_path.h"
#include "platform/trash.h"
#include "tools/batch/work_pool.h"
#include "tools/convert/naming.h"

#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex::cli {

// Scans every option and keeps the last match, so "--quality 5 --quality 9" yields "9"; nullopt
// only when the name never appears. A flag is stored with an empty value, so asking value for a
// flag gives an empty string, not nullopt.
std::optional<QString> ParsedArgs::value(const QString& name) const
{
    std::optional<QString> v;
    for (const auto& o : options)
        if (o.first == name)
            v = o.second;
    return v;
}

// True as soon as any option of this name was given, whether or not it carried a value.
bool ParsedArgs::flag(const QString& name) const
{
    for (const auto& o : options)
        if (o.first == name)
            return true;
    return false;
}

namespace {

const QString kFilesFrom = QStringLiteral("--files-from");
const QString kNulSeparated = QStringLiteral("-0");

// Reads all of a descriptor; false with errno set when a read fails.
bool read_all(int fd, QByteArray& out)
{
    // A 64 KiB stack buffer; each read appends what it got until read returns 0 at the end of the
    // input.
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            return false;
        }
        out.append(buf, n);
    }
}

}  // namespace

bool read_file_list(const QString& list, bool nul_separated, QStringList& files, QString& error)
{
    QByteArray bytes;
    const bool from_stdin = list == QLatin1String("-");
    // "-" reads the standard input, which is already open and is never closed here; other names go
    // through path_to_native, so the name's bytes reach open unchanged.
    const int fd = from_stdin ? STDIN_FILENO : ::open(path_to_native(list).constData(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && read_all(fd, bytes);
    // errno is saved before close can change it; it only explains anything when read is false,
    // that is when open or a read failed.
    const int why = errno;
    if (fd >= 0 && !from_stdin)
        ::close(fd);
    const QString shown = from_stdin ? Say::tr("standard input") : list;
    if (!read) {
        error = Say::tr("cannot read the list %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }
    const char sep = nul_separated ? '\0' : '\n';
    const qsizetype before = files.size();
    // One slot for each separator, plus one for a last name with no separator after it.
    files.reserve(before + bytes.count(sep) + 1);
    qsizetype from = 0;
    // Example with '\n' on "a\n\nb": from=0, end=1 gives "a"; from=2, end=2 is empty and skipped;
    // from=3 finds no separator, so end=4 gives "b". A trailing separator leaves from equal to
    // size, and the loop ends.
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf(sep, from);
        if (end < 0)
            end = bytes.size();
        if (end > from)
            files << path_from_native(QByteArray::fromRawData(bytes.constData() + from, end - from));
        from = end + 1;
    }
    // Only the names this list added are counted, so files given on the command line do not hide a
    // list that names nothing.
    if (files.size() == before) {
        error = Say::tr("the list %1 names no file").arg(shown);
        return false;
    }
    return true;
}

ParsedArgs parse_args(const QStringList& args, const QStringList& command_values, const QStringList& command_flags)
{
    ParsedArgs p;
    // What every command takes: lists of files, and JSON lines for its results.
    const QStringList takes_value = QStringList(command_values) << kFilesFrom;
    const QStringList flags = QStringList(command_flags) << kNulSeparated << QStringLiteral("--json");
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--" ends option parsing: every later argument is a file, even one that starts with a
        // dash.
        if (a == QLatin1String("--")) {
            p.files += args.mid(i + 1);
            break;
        }
        // A lone "-" is a file name, not an option.
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            QString name = a, val;
            const int eq = a.indexOf(QLatin1Char('='));
            // eq > 0 splits "--to=png" into the name "--to" and the value "png"; an argument that
            // begins with '=' is not split.
            if (eq > 0) {
                name = a.left(eq);
                val = a.mid(eq + 1);
            }
            if (takes_value.contains(name)) {
                // Without '=', the next argument is taken as the value even when it looks like an
                // option: "--to --overwrite" gives --to the value "--overwrite".
                if (eq < 0) {
                    if (i + 1 >= args.size()) {
                        p.error = Say::tr("option %1 needs a value").arg(name);
                        return p;
                    }
                    val = args[++i];
                }
                p.options.append({name, val});
            } else if (flags.contains(name) && eq < 0) {
                p.options.append({name, QString()});
            } else {
                p.error = Say::tr("unknown option %1").arg(name);
                return p;
            }
            continue;
        }
        p.files << a;
    }
    // Checked after the loop, so --files-from and -0 may come in either order; on failure
    // read_file_list sets p.error itself.
    const auto list = p.value(kFilesFrom);
    if (!list && p.flag(kNulSeparated))
        p.error = Say::tr("-0 goes with --files-from");
    else if (list)
        read_file_list(*list, p.flag(kNulSeparated), p.files, p.error);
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
    // A parse error goes on its own line, above the usage.
    err_line(p.error.isEmpty() ? usage : p.error + QLatin1Char('\n') + usage);
    return 2;
}

bool read_int(const ParsedArgs& p, const QString& name, int lo, int hi, int& value)
{
    const auto text = p.value(name);
    // An absent option leaves value untouched, so the caller's default stays.
    if (!text)
        return true;
    bool ok = false;
    // toInt fails on anything but a number in int range; the bounds are inclusive, so "--jobs 65"
    // fails against hi 64.
    const int v = text->toInt(&ok);
    if (!ok || v < lo || v > hi) {
        err_line(Say::tr("%1 takes a number from %2 to %3").arg(name).arg(lo).arg(hi));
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
        err_line(Say::tr("--gif-palette takes adaptive, system or web"));
        return false;
    }
    palette = *g;
    return true;
}

KeepOriginal read_keep_original(const ParsedArgs& p)
{
    // --no-trash gives a default-constructed KeepOriginal; otherwise the originals go to
    // keep_in_trash.
    return p.flag(QStringLiteral("--no-trash")) ? KeepOriginal() : KeepOriginal(keep_in_trash);
}

bool read_jobs(const ParsedArgs& p, int& jobs)
{
    return read_int(p, QStringLiteral("--jobs"), 1, 64, jobs);
}

int for_each_file(const QStringList& files, int jobs, const std::function<bool(const QString&)>& work)
{
    // Atomic because work runs on several threads at once.
    std::atomic<int> failed{0};
    run_parallel(int(files.size()), jobs, [&](int i) {
        if (!work(files[i]))
            ++failed;
    });
    return failed;
}

QString unreadable_reason(const QString& file)
{
    const QByteArray native = path_to_native(file);
    struct stat st;
    // stat follows symbolic links, so a link to a readable regular file passes; ENOENT gets its
    // own translated text, any other error the system's message.
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? Say::tr("no such file") : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return Say::tr("a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return Say::tr("not a regular file");
    if (::access(native.constData(), R_OK) != 0)
        return Say::tr("cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

QString describe_load_error(const ImageResult& r)
{
    // An unknown extension is shown as the decoder put it; every other error gets the program's
    // load text with the decoder's reason in parentheses.
    if (r.error.startsWith(QLatin1String("Unknown picture file extension")))
        return core_text(r.error);
    return core_text(QString::fromUtf8(kLoadFailedText) + QStringLiteral(" (") + r.error + QLatin1Char(')'));
}

QString time_stamp() { return time_stamp_now(); }

}  // namespace lumtrex::cli
