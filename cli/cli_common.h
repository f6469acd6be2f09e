// Small helpers shared by the command-line commands.
#pragma once

#include "imaging/pixels/quantize.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumtrex {
struct ImageResult;
}

namespace lumtrex::cli {

// The program's load message, with the decoder's reason after it.
QString describe_load_error(const ImageResult& r);

// Why a name given as a file cannot be read: empty for a regular file that can
// be read, else "no such file", "a folder, not a file" and the like. A list of a
// million names may name anything; every command asks this first.
QString unreadable_reason(const QString& file);

// Splits arguments into options and files: everything after "--" is a file.
// `takes_value` names the options that take the next argument as their value.
// Every command also takes "--json" and "--files-from LIST" (with "-0"): the
// names of the list follow the files of the command line; a list that cannot be
// read, or names no file, is an error.
struct ParsedArgs {
    QStringList files;
    QList<QPair<QString, QString>> options;  // name (with dashes), value (empty for flags)
    QString error;                           // set when an option is unknown or lacks its value
    std::optional<QString> value(const QString& name) const;
    bool flag(const QString& name) const;
};
ParsedArgs parse_args(const QStringList& args, const QStringList& takes_value, const QStringList& flags);

// Appends the names of a list file ("-" for standard input) to `files`: one a
// line, or NUL-separated; each name's bytes kept, empty names left out. False,
// with `error` set, when the list cannot be read or names no file.
bool read_file_list(const QString& list, bool nul_separated, QStringList& files, QString& error);

std::optional<GifPalette> parse_gif_palette(const QString& text);
// Options several commands share. Each leaves its value alone when the option is
// absent, and returns false after printing what the option takes when its value
// is bad.
// Prints the parse error (if any) and the command's usage; returns the exit
// status 2 for a command line that cannot be run.
int refuse(const ParsedArgs& p, const QString& usage);
bool read_int(const ParsedArgs& p, const QString& name, int lo, int hi, int& value);
bool read_quality(const ParsedArgs& p, int lo, int hi, int& quality);    // --quality
bool read_gif_palette(const ParsedArgs& p, GifPalette& palette);         // --gif-palette
// "--jobs N" (1..64; 1 when absent): how many files are worked on at once.
bool read_jobs(const ParsedArgs& p, int& jobs);
// Runs `work` on every file, on up to `jobs` threads at once (each file once,
// taken in order); `work` returns false for a file that failed. Returns the
// number of failures. With more than one job the progress lines of different
// files may come in another order.
int for_each_file(const QStringList& files, int jobs, const std::function<bool(const QString&)>& work);

// Writes a line to stderr / stdout in the terminal's encoding; safe from several threads.
void err_line(const QString& text);
void out_line(const QString& text);
// The digits 0-9 of the current local date and time (yyyyMMddhhmmss), as new file names use them.
QString time_stamp();

}  // namespace lumtrex::cli
