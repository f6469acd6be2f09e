// What became of each file of a command's run, told three ways: the JSON lines
// of --json on standard output, the one-line progress display on a terminal,
// and the exit status.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

namespace lumtrex::cli {

struct ParsedArgs;

// One extra member of a file's JSON line: a text or a whole number.
struct JsonField {
    JsonField(const char* k, const QString& v) : key(k), text(v) {}
    JsonField(const char* k, qint64 v) : key(k), number(v), is_number(true) {}
    const char* key;
    QString text;
    qint64 number = 0;
    bool is_number = false;
};

enum class FileStatus { Ok, Failed, Skipped };

// The JSON line of one file, without the line end: {"input": ..., "status": ...,
// "output": ..., "reason": ..., extra fields}. "output" is left out when empty,
// "reason" unless the file failed or was skipped. Paths are text; a path whose
// name is no valid UTF-8 shows each byte that is not as U+FFFD, and its exact
// bytes follow in "input_bytes" / "output_bytes" (see percent_bytes).
QByteArray json_line(const QString& input, FileStatus status, const QString& output, const QString& reason,
                     const QList<JsonField>& fields = {});
// A name's bytes in plain ASCII: every byte outside '!'..'~', and '%' itself,
// as %XX with upper-case hex digits.
QByteArray percent_bytes(const QString& path);

// One run over `total` files. Every command tells it, for every file it was
// given, exactly one of ok, failed or skipped; it may do so from several threads.
//
// With --json each of them prints the file's JSON line on standard output and
// the command's own result lines on standard output are left out (its messages
// stay on standard error). Without --json, when standard error is a terminal and
// there is more than one file, a progress line (done / total, files per second,
// time left) stands at the bottom of standard error and is replaced by a summary
// at the end; every other line is written above it.
class Report {
public:
    Report(const ParsedArgs& p, qsizetype total);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void ok(const QString& input, const QString& output = {}, const QList<JsonField>& fields = {});
    void failed(const QString& input, const QString& reason);
    void skipped(const QString& input, const QString& reason);
    // A name that is no readable regular file (missing, a folder, unreadable) is
    // told on standard error and counted as failed: true when it was.
    bool refused_unreadable(const QString& input);

    bool json() const { return json_; }
    // 0 when every file was done, 1 when any failed or was skipped.
    int exit_code() const;

private:
    void record(const QString& input, FileStatus status, const QString& output, const QString& reason,
                const QList<JsonField>& fields);

    bool json_ = false;
    qsizetype total_ = 0;
    qsizetype done_ = 0;
    qsizetype failed_ = 0;
    qsizetype skipped_ = 0;
    bool progress_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_shown_;
};

}  // namespace lumtrex::cli
