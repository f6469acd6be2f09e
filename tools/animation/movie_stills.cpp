/*
 * Turns a list of movie files into a contact sheet per movie, numbered 24-bit BMP stills, or one
 * animated GIF of all of them. run_stills builds a Runner, and its go dispatches to sheets, stills
 * or gif; gif reuses stills with a GifWriter so that every movie's frames land in one animation.
 * Each movie is opened, read frame by frame through capture and checked with check_end, and report
 * flags a bad movie at most once in the shared StillsResult. The observer is asked through stop
 * after each capture. A failed write ends the run and suppresses the completion message.
 */
#include "tools/animation/movie_stills.h"

#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/video_reader.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace lumtrex {

const char* const kNoMovieText = "所选文件中没有发现可识别的影片！";
const char* const kMovieUnreadableText = "该影片不能被识别！";
const char* const kStillsDoneText = "所有图片生成完毕！";
const char* const kSheetTooLargeText = "缩图尺寸过大，内存不足，无法生成！";
const char* const kSheetFolderCaption = "请选择保存影片截图的目录";
const char* const kSequenceFolderCaption = "请选择保存影片序列的目录";
const char* const kGifFolderCaption = "请选择保存GIF动画的目录";

namespace {

// Converts the UTF-8 message constants to QString for the prompt.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A field's number, or `fallback` when it holds none.
std::int64_t number_or(const QString& field, std::int64_t fallback)
{
    return field_number(field).value_or(fallback);
}

// A size or count field: its number when it lies in 1..limit, else the default.
int count_or(const QString& field, int fallback, std::int64_t limit = 1 << 20)
{
    const std::int64_t v = number_or(field, fallback);
    // Example: "0" or "-5" gives the fallback, and so does 2000000 against the default limit 1 <<
    // 20 (1048576); "64" gives 64.
    return v >= 1 && v <= limit ? int(v) : fallback;
}

// Copies `cell` into `sheet` with its top-left corner at (x, y).
void put_cell(Bitmap& sheet, const Bitmap& cell, int x, int y)
{
    // Rows are 3 bytes per pixel, as in the Bit24 sheet. The caller must keep the cell inside the
    // sheet: x + cell width within its width and y + cell height within its rows.
    for (int r = 0; r < cell.height(); ++r)
        std::memcpy(sheet.row(y + r) + std::size_t(x) * 3, cell.row(r), std::size_t(cell.width()) * 3);
}

// One movie as a run takes it: its reader and the length its file states.
struct Movie {
    VideoReader reader;
    // Read right after open; capture compares it with the reader's current length to tell an early
    // end from a normal one.
    std::int64_t stated_length = 0;
    bool reported = false;  // already told as unreadable
};

// Holds references to the run, prompt and observer for one call of go; result_ gathers counts and
// written paths across all movies.
class Runner {
public:
    Runner(const StillsRun& run, Prompt& prompt, StillsObserver& observer)
        : run_(run), prompt_(prompt), observer_(observer)
    {
    }

    StillsResult go()
    {
        switch (run_.command) {
        case StillsCommand::Sheet: sheets(); break;
        case StillsCommand::Sequence: stills(nullptr); break;
        case StillsCommand::Gif: gif(); break;
        }
        // Clears the subject so that the closing message is tied to no movie or file.
        observer_.subject({});
        // A cancelled run still announces completion; only a failed write keeps the message back.
        if (!result_.write_failed)
            prompt_.tell(text(kStillsDoneText));
        return result_;
    }

private:
    const StillsRun& run_;
    Prompt& prompt_;
    StillsObserver& observer_;
    StillsResult result_;

    bool single() const { return run_.movies.size() == 1; }
    QString out_path(const QString& name) const { return QDir(run_.folder).filePath(name); }

    bool stop()
    {
        // Once set, cancellation sticks, so the observer is not asked again after its first true.
        if (!result_.cancelled && observer_.cancelled())
            result_.cancelled = true;
        return result_.cancelled;
    }

    // Tells that movie `i` cannot be read (to its end), once per movie.
    void report(Movie* m, int i, const QString& why)
    {
        // m is null only from open. A movie that failed to open gets no captures, so it needs no
        // once-only mark.
        if (m && m->reported)
            return;
        if (m)
            m->reported = true;
        observer_.subject(run_.movies[i]);
        observer_.movie_failed(i, why);
        prompt_.tell(text(kMovieUnreadableText));
        ++result_.failed_movies;
    }

    // Opens movie `i`; reports and counts it when it cannot be read.
    bool open(Movie& m, int i)
    {
        observer_.subject(run_.movies[i]);
        QString why;
        if (m.reader.open(run_.movies[i], &why)) {
            m.stated_length = m.reader.length();
            observer_.movie_started(i);
            return true;
        }
        report(nullptr, i, why);
        return false;
    }

    // Frame `p` of the movie at w x h. False at the movie's end; a movie whose
    // data runs out more than a frame before the length it states, or cannot be
    // decoded, is reported as unreadable.
    bool capture(Movie& m, int i, std::int64_t p, int w, int h, Bitmap& out)
    {
        QString why;
        const VideoReader::Status s = m.reader.frame(p, w, h, out, &why);
        if (s == VideoReader::Status::Ok)
            return true;
        // A status that is neither Ok nor Error means no frame at p. That is a normal end unless
        // the reader's length is now more than one frame short of stated_length. Example: stated
        // 100 and current 99 passes quietly, but 98 is reported as ending early.
        if (s == VideoReader::Status::Error || m.stated_length - m.reader.length() > 1)
            report(&m, i, s == VideoReader::Status::Error ? why : QStringLiteral("video: the movie ends early"));
        return false;
    }

    // After a movie's captures: a movie that cannot be read to its end is
    // reported (what it gave is still written). Not asked after a stop.
    void check_end(Movie& m, int i)
    {
        QString why;
        // Skipped when the movie is already reported, so it is never counted twice. Skipped after
        // cancellation too, since an unfinished read says nothing about the file's end.
        if (!result_.cancelled && !m.reported && !m.reader.intact(&why))
            report(&m, i, why);
    }

    bool save_bmp(const QString& name, Bitmap& bmp)
    {
        const QString path = out_path(name);
        observer_.subject(path);
        SaveOptions opt;
        opt.pic_bits = 24;
        // On failure write_failed is set, and callers return at once, which stops the run.
        if (!savepic(path, path, bmp, opt, prompt_)) {
            result_.write_failed = true;
            return false;
        }
        result_.written << path;
        return true;
    }

    void sheets()
    {
        const SheetLayout l = sheet_layout(run_.fields);
        // A negative interval falls back to 30, but zero is kept, so every cell then gets the same
        // frame.
        std::int64_t interval = number_or(run_.fields.interval, 30);
        if (interval < 0)
            interval = 30;
        Bitmap sheet;
        // Checked in 64 bits before the int casts. Example: 128-wide cells in 1000 columns with
        // gap 30 give 128000 + 29970 = 157970, over 65535, so the too-large message is told and
        // nothing is written.
        if (l.width() > 65535 || l.height() > 65535 || !sheet.reset(int(l.width()), int(l.height()), PixelFormat::Bit24)) {
            prompt_.tell(text(kSheetTooLargeText));
            result_.write_failed = true;  // nothing was made; no completion message
            return;
        }
        Bitmap cell;
        for (int i = 0; i < run_.movies.size() && !result_.cancelled; ++i) {
            Movie m;
            if (!open(m, i)) {
                observer_.movie_finished(i);
                continue;
            }
            // The one sheet bitmap is reused for every movie, so it is whitened first; cells left
            // unfilled stay white.
            sheet.fill({255, 255, 255});
            observer_.progress_range(l.cells());
            observer_.progress(0);
            // Only a lone movie takes the typed start, with negatives clamped to 0; with several
            // movies each sheet starts at frame 0.
            std::int64_t p = single() ? std::max<std::int64_t>(number_or(run_.fields.start, 0), 0) : 0;
            // The last frame is left out as the player does; a movie of one
            // frame still gives that frame.
            const auto limit = [&] { return std::max<std::int64_t>(m.reader.length() - 1, 1); };
            for (int n = 0; n < l.cells() && p < limit() && !stop(); ++n) {
                if (!capture(m, i, p, l.cell_w, l.cell_h, cell))
                    break;
                // Cells fill row by row. With 5 columns, 128x128 cells and gap 30, cell 7 lands at
                // x = 2 * 158 = 316, y = 1 * 158 = 158.
                put_cell(sheet, cell, (n % l.cols) * (l.cell_w + l.gap), (n / l.cols) * (l.cell_h + l.gap));
                observer_.progress(n + 1);
                p += interval;
            }
            check_end(m, i);
            // The sheet is written even after an early end or a cancel, so partial sheets are
            // kept; its name is the movie's file name plus ".bmp".
            const bool saved = save_bmp(QFileInfo(run_.movies[i]).fileName() + QStringLiteral(".bmp"), sheet);
            observer_.movie_finished(i);
            // A failed write ends the whole run, and later movies are never opened.
            if (!saved)
                return;
        }
    }

    // Numbered stills, or frames of `gif` when one is given. Returns the index of
    // the last movie that gave a frame (-1: none).
    int stills(GifWriter* gif)
    {
        const int w = count_or(run_.fields.width, 128);
        const int h = count_or(run_.fields.height, 128);
        // Zero, negative or non-numeric intervals all become 1 here, unlike in sheets.
        std::int64_t interval = number_or(run_.fields.interval, 1);
        if (interval <= 0)
            interval = 1;
        const std::int64_t typed_start = number_or(run_.fields.start, 0);
        const std::int64_t typed_end = number_or(run_.fields.end, 30);
        // Computed from the typed fields alone, also when several movies run. Example: start 0,
        // end 30, interval 7 gives 30 / 7 = 4.
        const std::int64_t span = (typed_end - typed_start) / interval;
        // The clamp keeps the int cast in range; a negative span gives an empty range.
        observer_.progress_range(int(std::clamp<std::int64_t>(span, 0, 1 << 30)));

        int last_with_frames = -1;
        Bitmap pic;
        for (int i = 0; i < run_.movies.size() && !result_.cancelled; ++i) {
            Movie m;
            if (!open(m, i)) {
                observer_.movie_finished(i);
                continue;
            }
            // One movie uses the typed start and end; with several, each runs from 0 to its own
            // length.
            std::int64_t p = single() ? std::max<std::int64_t>(typed_start, 0) : 0;
            const std::int64_t end = single() ? typed_end : m.reader.length();
            // n numbers the output files: name0.bmp, name1.bmp and so on, after the movie's file
            // name.
            for (std::int64_t n = 0; p < end && !stop(); ++n) {
                if (!capture(m, i, p, w, h, pic))
                    break;
                // Reports the frame count before this frame, so the first frame shows 0.
                observer_.progress(int(std::min<std::int64_t>(n, 1 << 30)));
                if (gif) {
                    // A negative return is a failed add. The run stops, and gif writes nothing
                    // because write_failed is set.
                    if (add_gif_frame(*gif, pic, 0) < 0) {
                        prompt_.tell(text(kSaveFailedText));
                        result_.write_failed = true;
                        observer_.movie_finished(i);
                        return last_with_frames;
                    }
                    last_with_frames = i;
                } else if (!save_bmp(QFileInfo(run_.movies[i]).fileName() + QString::number(n) + QStringLiteral(".bmp"),
                                     pic)) {
                    observer_.movie_finished(i);
                    return last_with_frames;
                } else {
                    last_with_frames = i;
                }
                p += interval;
                // Stops before asking past the movie's end. Example: length 10, interval 4 takes
                // frames 0, 4 and 8, then p = 12 ends the loop even when the typed end is larger.
                if (p >= m.reader.length())
                    break;
            }
            // Also runs after capture ended the loop. A movie already reported there is skipped,
            // and a quiet end is checked through intact.
            check_end(m, i);
            observer_.movie_finished(i);
        }
        return last_with_frames;
    }

    void gif()
    {
        GifWriter out(run_.palette);
        const int last = stills(&out);
        // Nothing is written when a frame add failed, no movie gave a frame, or the writer holds
        // none.
        if (result_.write_failed || last < 0 || out.frame_count() == 0)
            return;
        finish_movie_gif(out.animation());
        QString name = QFileInfo(run_.movies[last]).fileName();
        // Cut at the first dot: "clip.part1.avi" gives "clip.gif".
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        const QString path = out_path(name + QStringLiteral(".gif"));
        observer_.subject(path);
        QByteArray bytes;
        if (!out.encode(bytes) || !write_file_atomically(path, bytes)) {
            prompt_.tell(text(kSaveFailedText));
            result_.write_failed = true;
            return;
        }
        result_.written << path;
    }
};

}  // namespace

bool is_movie_file(const QString& path)
{
    return has_kind(path, QLatin1String(kMovieExts));
}

std::optional<std::int64_t> field_number(const QString& text)
{
    // At most 18 digits, so toLongLong cannot overflow a 64-bit value; blanks are allowed around
    // the number. Example: " +42 " gives 42, while "4.5" and "12a" give nullopt.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d{1,18})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

int stills_width(const QString& width_field) { return count_or(width_field, 128); }

int stills_height(int width, double movie_aspect)
{
    // nearbyint uses the current rounding mode, which by default is to nearest with halves to
    // even. Example: 101 * 0.5 = 50.5 gives 50. Results outside 1..1 << 20 give 1.
    const double h = std::nearbyint(double(width) * movie_aspect);
    return h >= 1 && h <= double(1 << 20) ? int(h) : 1;
}

QString stills_folder_caption(StillsCommand c)
{
    switch (c) {
    case StillsCommand::Sheet: return text(kSheetFolderCaption);
    case StillsCommand::Sequence: return text(kSequenceFolderCaption);
    case StillsCommand::Gif: return text(kGifFolderCaption);
    }
    // Reached only for a value outside the enum.
    return {};
}

bool stills_would_run(StillsCommand c, const StillsFields& f, int movie_count)
{
    if (movie_count <= 0)
        return false;
    if (c == StillsCommand::Sheet)
        return true;
    const std::int64_t interval = number_or(f.interval, 1);
    if (interval == 0)
        return true;  // the run steps by 1 then; the range is what counts
    const std::int64_t span = number_or(f.end, 0) - number_or(f.start, 0);
    // A negative interval compares the raw span. Example: start 0, end 30 gives 30 / 7 = 4 (runs)
    // with interval 7, 0 (nothing) with interval 40, and 30 (runs) with interval -3.
    return (interval > 0 ? span / interval : span) > 0;
}

SheetLayout sheet_layout(const StillsFields& f)
{
    SheetLayout l;
    l.cell_w = count_or(f.width, 128);
    l.cell_h = count_or(f.height, 128);
    // Columns and rows are capped at 1000, far below the size cap.
    l.cols = count_or(f.cols, 5, 1000);
    l.rows = count_or(f.rows, 5, 1000);
    const std::int64_t gap = number_or(f.gap, 30);
    // A gap of 0 is allowed, unlike the counts, so cells can touch.
    l.gap = gap >= 0 && gap <= (1 << 20) ? int(gap) : 30;
    return l;
}

StillsResult run_stills(const StillsRun& run, Prompt& prompt, StillsObserver& observer)
{
    // The Runner lives only for this call; its references to run, prompt and observer must outlive
    // go.
    return Runner(run, prompt, observer).go();
}

}  // namespace lumtrex
