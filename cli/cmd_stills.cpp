#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "cli/stderr_prompt.h"
#include "imaging/codecs/video_reader.h"
#include "tools/animation/movie_stills.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/exts.h"

namespace lumtrex::cli {

namespace {

// The file the run's messages are about, and why the last movie that could
// not be read could not.
struct StillsSubject {
    QString file;
    QString why;
};

// Every line the run tells starts with the file it is about, and a movie that
// cannot be read gets the reader's reason after the message. What was told is
// kept without the file's name, as the reason of a file that failed.
class StillsPrompt : public StderrPrompt {
public:
    explicit StillsPrompt(const StillsSubject& subject) : subject_(subject) {}
    void tell(const QString& text, const QString& caption = {}) override { say(text, caption, false); }
    void warn(const QString& text, const QString& caption = QStringLiteral("警告")) override
    {
        say(text, caption, true);
    }
    const QString& reason() const { return reason_; }
    int reason_count() const { return count_; }

private:
    void say(const QString& text, const QString& caption, bool warning)
    {
        reason_ = subject_.why.isEmpty() ? text : text + QStringLiteral(" (") + subject_.why + QLatin1Char(')');
        ++count_;
        StderrPrompt named(subject_.file);
        if (warning)
            named.warn(reason_, caption);
        else
            named.tell(reason_, caption);
    }
    const StillsSubject& subject_;
    QString reason_;
    int count_ = 0;
};

// Progress lines: one per movie taken. A movie during which the run told
// something failed with that text; the others are done, their pictures in the
// output folder. One GIF of all movies is done only once it is written, so
// those movies are told at the end.
class StillsLines : public StillsObserver {
public:
    StillsLines(const StillsRun& run, const StillsPrompt& prompt, StillsSubject& subject, Report& report)
        : run_(run), prompt_(prompt), subject_(subject), report_(report), told_(run.movies.size(), 0),
          reasons_(run.movies.size()), said_before_(prompt.reason_count())
    {
    }
    void movie_started(int i) override { out_line(run_.movies[i]); }
    void subject(const QString& file) override
    {
        subject_.file = file;
        subject_.why.clear();
    }
    void movie_failed(int, const QString& why) override { subject_.why = why; }
    void movie_finished(int i) override
    {
        if (prompt_.reason_count() > said_before_)
            reasons_[i] = prompt_.reason();
        said_before_ = prompt_.reason_count();
        told_[i] = 1;
        if (run_.command != StillsCommand::Gif)
            tell(i);
    }
    // After the run: the movies not yet told.
    void finish(const StillsResult& r)
    {
        for (int i = 0; i < run_.movies.size(); ++i) {
            if (!told_[i])
                reasons_[i] = prompt_.reason().isEmpty() ? Say::tr("not taken") : prompt_.reason();
            if (run_.command == StillsCommand::Gif && r.write_failed && reasons_[i].isEmpty())
                reasons_[i] = prompt_.reason();
            if (!told_[i] || run_.command == StillsCommand::Gif)
                tell(i);
        }
    }

private:
    void tell(int i)
    {
        if (reasons_[i].isEmpty())
            report_.ok(run_.movies[i], run_.folder);
        else
            report_.failed(run_.movies[i], reasons_[i]);
    }
    const StillsRun& run_;
    const StillsPrompt& prompt_;
    StillsSubject& subject_;
    Report& report_;
    std::vector<char> told_;
    QStringList reasons_;
    int said_before_;
};

}  // namespace

// Contact sheets, numbered stills or one animated GIF from video files, as the
// movie-stills window makes them; the fields take the same texts as its boxes.
int cmd_stills(const QStringList& args)
{
    const QStringList value_options = {QStringLiteral("--start"), QStringLiteral("--end"), QStringLiteral("--interval"),
                                       QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--rows"),
                                       QStringLiteral("--cols"),  QStringLiteral("--gap"), QStringLiteral("--gif-palette"),
                                       QStringLiteral("-o")};
    const ParsedArgs p = parse_args(args, value_options, {});
    const QString usage = Say::tr(
        "usage: lumtrex-cli stills sheet|frames|gif [--start N] [--end N] [--interval N] [--width N] [--height N]\n"
        "                          [--rows N] [--cols N] [--gap N] [--gif-palette adaptive|system|web] -o DIR FILE...");
    const auto folder = p.value(QStringLiteral("-o"));
    if (!p.error.isEmpty() || p.files.size() < 2 || !folder || folder->isEmpty())
        return refuse(p, usage);
    StillsRun run;
    const QString what = p.files.first();
    if (what == QLatin1String("sheet"))
        run.command = StillsCommand::Sheet;
    else if (what == QLatin1String("frames"))
        run.command = StillsCommand::Sequence;
    else if (what == QLatin1String("gif"))
        run.command = StillsCommand::Gif;
    else
        return refuse(p, usage);
    if (!read_gif_palette(p, run.palette))
        return 2;
    if (!is_dir(*folder)) {
        err_line(Say::tr("%1: no such folder").arg(*folder));
        return 2;
    }
    run.folder = *folder;

    StderrPrompt prompt;
    Report report(p, p.files.size() - 1);
    const QString movie_exts = ext_list_text(QLatin1String(kMovieExts));
    for (const QString& file : p.files.mid(1)) {
        if (report.refused_unreadable(file))
            continue;
        if (is_movie_file(file)) {
            run.movies << file;
        } else {
            err_line(Say::tr("%1: not a movie (%2)").arg(file, movie_exts));
            report.skipped(file, Say::tr("not a movie (%1)").arg(movie_exts));
        }
    }
    if (run.movies.isEmpty()) {
        prompt.tell(QString::fromUtf8(kNoMovieText));
        return 1;
    }

    StillsFields& f = run.fields;
    auto take = [&](const char* name, QString& field) {
        if (const auto v = p.value(QString::fromLatin1(name)))
            field = *v;
    };
    take("--start", f.start);
    take("--end", f.end);
    take("--interval", f.interval);
    take("--width", f.width);
    take("--rows", f.rows);
    take("--cols", f.cols);
    take("--gap", f.gap);
    // The height follows the width in the first readable movie's shape, as in the window;
    // a width that is no number or not above 0 counts as 128.
    if (const auto h = p.value(QStringLiteral("--height"))) {
        f.height = *h;
    } else {
        for (const QString& movie : run.movies) {
            VideoReader first;
            if (first.open(movie)) {
                f.height = QString::number(stills_height(stills_width(f.width), double(first.height()) / first.width()));
                break;
            }
        }
    }
    if (!stills_would_run(run.command, f, int(run.movies.size()))) {
        err_line(Say::tr("(end - start) / interval is 0: nothing to take"));
        return 2;
    }
    StillsSubject subject;
    StillsPrompt named(subject);
    StillsLines lines(run, named, subject, report);
    const StillsResult r = run_stills(run, named, lines);
    lines.finish(r);
    for (const QString& path : r.written)
        out_line(QStringLiteral("-> ") + path);
    return r.failed_movies > 0 || r.write_failed ? 1 : report.exit_code();
}

}  // namespace lumtrex::cli
