#include "cli/run_report.h"

#include "cli/cli_common.h"
#include "cli/language.h"
#include "imaging/files/native_path.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include <unistd.h>

namespace lumtrex::cli {

namespace {

// Everything the commands write goes through here, so that the progress line
// stays the last line of the terminal and lines of several threads never mix.
std::mutex g_console;
std::atomic<bool> g_json{false};  // standard output holds the JSON lines only
QByteArray g_progress;           // the progress line now shown, empty when none
constexpr char kClearLine[] = "\r\x1b[K";

void show_progress_locked()
{
    if (!g_progress.isEmpty()) {
        std::fputs(kClearLine, stderr);
        std::fwrite(g_progress.constData(), 1, std::size_t(g_progress.size()), stderr);
        std::fflush(stderr);
    }
}

void write_line_locked(std::FILE* to, const QByteArray& line)
{
    if (!g_progress.isEmpty())
        std::fputs(kClearLine, stderr);
    std::fwrite(line.constData(), 1, std::size_t(line.size()), to);
    std::fputc('\n', to);
    std::fflush(to);
    show_progress_locked();
}

// JSON text: valid UTF-8 (escaped bytes of a name shown as U+FFFD), with
// quotes, backslashes and control characters escaped. Runs of plain bytes are
// copied whole: this runs for every member of every line.
void append_json_string(std::string& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = (has_escaped_bytes(text) ? path_for_display(text) : text).toUtf8();
    out += '"';
    const char* run = utf8.constData();
    const char* const end = run + utf8.size();
    for (const char* p = run; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, std::size_t(p - run));
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    out.append(run, std::size_t(end - run));
    out += '"';
}

void append_member(std::string& out, const char* key, const QString& text)
{
    out += ",\"";
    out += key;
    out += "\":";
    append_json_string(out, text);
}

void append_path(std::string& out, const char* key, const QString& path)
{
    append_member(out, key, path);
    if (has_escaped_bytes(path)) {
        out += ",\"";
        out += key;
        out += "_bytes\":\"";
        out += percent_bytes(path).toStdString();
        out += '"';
    }
}

const char* status_name(FileStatus s)
{
    switch (s) {
    case FileStatus::Ok: return "ok";
    case FileStatus::Failed: return "failed";
    case FileStatus::Skipped: return "skipped";
    }
    return "failed";
}

// "m:ss", or "h:mm:ss" from an hour on.
QString clock_text(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QString mm_ss = QStringLiteral("%1:%2").arg(h ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))
                                                        : QString::number(m))
                              .arg(s, 2, 10, QLatin1Char('0'));
    return h ? QString::number(h) + QLatin1Char(':') + mm_ss : mm_ss;
}

}  // namespace

QByteArray percent_bytes(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : path_to_native(path)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= '!' && b <= '~' && b != '%') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xf];
        }
    }
    return out;
}

QByteArray json_line(const QString& input, FileStatus status, const QString& output, const QString& reason,
                     const QList<JsonField>& fields)
{
    std::string out;
    out.reserve(std::size_t(160 + 2 * (input.size() + output.size() + reason.size())));
    append_path(out, "input", input);
    out[0] = '{';  // the first member needs no comma
    out += ",\"status\":\"";
    out += status_name(status);
    out += '"';
    if (!output.isEmpty())
        append_path(out, "output", output);
    if (status != FileStatus::Ok)
        append_member(out, "reason", reason);
    for (const JsonField& f : fields) {
        if (f.is_number) {
            out += ",\"";
            out += f.key;
            out += "\":";
            out += std::to_string(f.number);
        } else {
            append_member(out, f.key, f.text);
        }
    }
    out += '}';
    return QByteArray(out.data(), qsizetype(out.size()));
}

Report::Report(const ParsedArgs& p, qsizetype total)
    : json_(p.flag(QStringLiteral("--json"))), total_(total), start_(std::chrono::steady_clock::now())
{
    progress_ = !json_ && total > 1 && ::isatty(STDERR_FILENO);
    const std::lock_guard<std::mutex> lock(g_console);
    g_json = json_;
    if (progress_) {
        g_progress = Say::tr("0/%1 files").arg(total_).toUtf8();
        show_progress_locked();
    }
}

Report::~Report()
{
    if (!progress_)
        return;
    const std::lock_guard<std::mutex> lock(g_console);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    QString summary = Say::tr("%1 files in %2 s: %3 done").arg(total_).arg(seconds, 0, 'f', 1).arg(done_);
    if (failed_)
        summary += Say::tr(", %1 failed").arg(failed_);
    if (skipped_)
        summary += Say::tr(", %1 skipped").arg(skipped_);
    g_progress.clear();
    std::fputs(kClearLine, stderr);
    std::fprintf(stderr, "%s\n", summary.toUtf8().constData());
    std::fflush(stderr);
}

void Report::ok(const QString& input, const QString& output, const QList<JsonField>& fields)
{
    record(input, FileStatus::Ok, output, {}, fields);
}

// Reasons may be the core's messages: they are given in the run's language.
void Report::failed(const QString& input, const QString& reason)
{
    record(input, FileStatus::Failed, {}, core_text(reason), {});
}

bool Report::refused_unreadable(const QString& input)
{
    const QString why = unreadable_reason(input);
    if (why.isEmpty())
        return false;
    err_line(input + QStringLiteral(": ") + why);
    failed(input, why);
    return true;
}

void Report::skipped(const QString& input, const QString& reason)
{
    record(input, FileStatus::Skipped, {}, core_text(reason), {});
}

int Report::exit_code() const
{
    const std::lock_guard<std::mutex> lock(g_console);
    return failed_ || skipped_ ? 1 : 0;
}

void Report::record(const QString& input, FileStatus status, const QString& output, const QString& reason,
                    const QList<JsonField>& fields)
{
    // The line is made before the lock is taken: several threads may be here.
    const QByteArray line = json_ ? json_line(input, status, output, reason, fields) : QByteArray();
    const std::lock_guard<std::mutex> lock(g_console);
    switch (status) {
    case FileStatus::Ok: ++done_; break;
    case FileStatus::Failed: ++failed_; break;
    case FileStatus::Skipped: ++skipped_; break;
    }
    if (json_) {
        write_line_locked(stdout, line);
        return;
    }
    if (!progress_)
        return;
    const qsizetype finished = done_ + failed_ + skipped_;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? double(finished) / seconds : 0.0;
    QString text = Say::tr("%1/%2 files, %3 files/s").arg(finished).arg(total_).arg(rate, 0, 'f', 1);
    if (rate > 0 && finished < total_)
        text += Say::tr(", %1 left").arg(clock_text(qint64(double(total_ - finished) / rate + 0.5)));
    g_progress = text.toUtf8();
    // A terminal needs no more than a few pictures a second.
    const auto now = std::chrono::steady_clock::now();
    if (finished == total_ || now - last_shown_ >= std::chrono::milliseconds(100)) {
        last_shown_ = now;
        show_progress_locked();
    }
}

// A line names files by the bytes they were given with (path_to_native keeps
// the bytes of names that are not UTF-8; everything else is UTF-8 as before).
void err_line(const QString& text)
{
    const QByteArray line = path_to_native(text);
    const std::lock_guard<std::mutex> lock(g_console);
    write_line_locked(stderr, line);
}

void out_line(const QString& text)
{
    if (g_json)
        return;
    const QByteArray line = path_to_native(text);
    const std::lock_guard<std::mutex> lock(g_console);
    write_line_locked(stdout, line);
}

}  // namespace lumtrex::cli
