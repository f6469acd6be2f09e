#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/stderr_prompt.h"
#include "imaging/codecs/video_reader.h"
#include "tools/animation/movie_stills.h"
#include "imaging/files/native_path.h"


namespace lumtrex::cli {

namespace {

// Progress lines: one per movie taken. Keeps the file the run's messages are
// about, and why a movie could not be read, for the prompt's lines.
class StillsLines : public StillsObserver {
public:
    explicit StillsLines(const QStringList& movies) : movies_(movies) {}
    void movie_started(int i) override { out_line(movies_[i]); }
    void subject(const QString& file) override
    {
        subject_ = file;
        why_.clear();
    }
    void movie_failed(int, const QString& why) override { why_ = why; }
    const QString& current() const { return subject_; }
    const QString& why() const { return why_; }

private:
    const QStringList& movies_;
    QString subject_;
    QString why_;
};

// Every line of the run starts with the file it is about, and a movie that
// cannot be read gets the reader's reason after the message.
class StillsPrompt : public StderrPrompt {
public:
    explicit StillsPrompt(const StillsLines& lines) : lines_(lines) {}
    void tell(const QString& text, const QString& caption = {}) override
    {
        QString line = text;
        if (!lines_.why().isEmpty())
            line += QStringLiteral(" (") + lines_.why() + QLatin1Char(')');
        StderrPrompt(lines_.current()).tell(line, caption);
    }
    void warn(const QString& text, const QString& caption = QStringLiteral("警告")) override
    {
        StderrPrompt(lines_.current()).warn(text, caption);
    }

private:
    const StillsLines& lines_;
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
    const QString usage = QStringLiteral(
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
        err_line(*folder + QStringLiteral(": no such folder"));
        return 2;
    }
    run.folder = *folder;

    StderrPrompt prompt;
    for (const QString& file : p.files.mid(1)) {
        if (is_movie_file(file))
            run.movies << file;
        else
            err_line(file + QStringLiteral(": not a movie (.avi, .mpeg, .mpg, .vob)"));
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
        err_line(QStringLiteral("(end - start) / interval is 0: nothing to take"));
        return 1;
    }
    StillsLines lines(run.movies);
    StillsPrompt named(lines);
    const StillsResult r = run_stills(run, named, lines);
    for (const QString& path : r.written)
        out_line(QStringLiteral("-> ") + path);
    return r.failed_movies > 0 || r.write_failed ? 1 : 0;
}

}  // namespace lumtrex::cli
