// Movie stills: contact sheets, numbered stills and one animated GIF taken from
// video files at exact frame positions. The window reads its fields into
// StillsFields and calls run_stills; the command line calls the same function.
#pragma once

#include "imaging/pixels/quantize.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace lumtrex {

class Prompt;

extern const char* const kNoMovieText;          // "所选文件中没有发现可识别的影片！"
extern const char* const kMovieUnreadableText;  // "该影片不能被识别！"
extern const char* const kStillsDoneText;       // "所有图片生成完毕！"
extern const char* const kSheetTooLargeText;    // the sheet cannot be held in memory
extern const char* const kSheetFolderCaption;   // "请选择保存影片截图的目录"
extern const char* const kSequenceFolderCaption;
extern const char* const kGifFolderCaption;

// The files the tool takes: those of kMovieExts (.avi, .mpeg, .mpg, .vob, .mp4,
// .mkv, .mov, ...), in any case.
bool is_movie_file(const QString& path);

// The integer a field holds: optional blanks, an optional sign and decimal
// digits; nothing else counts as a number.
std::optional<std::int64_t> field_number(const QString& text);

// The width of a still as the run takes it: the field's number when it is 1 or
// more (and not absurdly large), else 128.
int stills_width(const QString& width_field);
// The height that follows a width in a movie's shape (height / width of its
// natural picture): rounded to the nearest, halves to even, at least 1.
int stills_height(int width, double movie_aspect);

// The fields of the window as typed (positions in frames).
struct StillsFields {
    QString start = QStringLiteral("0");
    QString end = QStringLiteral("30");
    QString interval = QStringLiteral("30");
    QString width = QStringLiteral("128");
    QString height = QStringLiteral("128");
    QString rows = QStringLiteral("5");
    QString cols = QStringLiteral("5");
    QString gap = QStringLiteral("30");
};

enum class StillsCommand {
    Sheet,     // "生成缩图": one contact sheet per movie
    Sequence,  // "生成序列": numbered stills
    Gif,       // "生成GIF": one animated GIF of every movie
};

// The folder caption each command asks with.
QString stills_folder_caption(StillsCommand c);

// Whether a command does anything: a movie is listed and, for sequences and
// GIFs, (end - start) / interval in whole numbers is above 0 (end and start 0,
// interval 1 when not numbers). Otherwise it ends silently.
bool stills_would_run(StillsCommand c, const StillsFields& f, int movie_count);

// The contact sheet's size for the fields: W*C + G*(C-1) by H*R + G*(R-1).
// Fields that are no number or out of range take their defaults (W, H 128;
// C, R 5; G 30).
struct SheetLayout {
    int cell_w = 128, cell_h = 128, cols = 5, rows = 5, gap = 30;
    std::int64_t width() const { return std::int64_t(cell_w) * cols + std::int64_t(gap) * (cols - 1); }
    std::int64_t height() const { return std::int64_t(cell_h) * rows + std::int64_t(gap) * (rows - 1); }
    int cells() const { return cols * rows; }
};
SheetLayout sheet_layout(const StillsFields& f);

// What the run tells the window as it goes. Every method may be left as is.
class StillsObserver {
public:
    virtual ~StillsObserver() = default;
    virtual void progress_range(int maximum) { (void)maximum; }
    virtual void progress(int value) { (void)value; }
    // A movie is open and about to be captured.
    virtual void movie_started(int index) { (void)index; }
    // The movie is done with (also when it failed).
    virtual void movie_finished(int index) { (void)index; }
    // Runs after every capture: the window lets pending events run here. True
    // stops the run after the current capture.
    virtual bool cancelled() { return false; }
    // The file the run's next messages are about (a movie, or a file being
    // written); empty for the closing message.
    virtual void subject(const QString& file) { (void)file; }
    // Why movie `index` could not be read (to its end); told just before the
    // message that reports it.
    virtual void movie_failed(int index, const QString& why) { (void)index, (void)why; }
};

struct StillsRun {
    StillsCommand command = StillsCommand::Sheet;
    StillsFields fields;
    QStringList movies;  // in the list's order
    QString folder;      // where the files go
    GifPalette palette = GifPalette::Adaptive;
};

struct StillsResult {
    QStringList written;  // every file written, in order
    int failed_movies = 0;
    bool write_failed = false;  // a file could not be written; the run stopped there
    bool cancelled = false;
};

// Runs one command over the movies in order. With one movie the typed start and
// end apply; with several, every movie is taken from 0 up to its own length.
// A movie that cannot be read is reported ("该影片不能被识别！") and skipped; one
// that cannot be read to its end (a file cut off, damaged data at its end) is
// reported the same way after what it gave has been written.
// Contact sheets and stills are 24-bit BMP files named after the movie's file
// name with its extension ("clip.avi.bmp", "clip.avi0.bmp", ...); the GIF takes
// the last movie's name up to its first dot. Every file is written through a
// temporary file, so a failed write leaves any existing file as it was; the run
// stops at the first failed write. The end is announced with
// "所有图片生成完毕！" unless a write failed.
StillsResult run_stills(const StillsRun& run, Prompt& prompt, StillsObserver& observer);

}  // namespace lumtrex
