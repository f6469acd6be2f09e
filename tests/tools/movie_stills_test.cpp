// Movie stills from clips the tests encode themselves: every frame is one flat
// colour that spells its own position, so a test can tell which frame landed
// where.
#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/video_reader.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"
#include "tests/support/video_fixture.h"
#include "tools/animation/movie_stills.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace lumtrex {
namespace {

using test::TempDir;

// Frame i: red and green count i in base 16, blue the 256s, in steps wide
// enough to survive the encoders.
Rgb colour_of(int i)
{
    return {std::uint8_t(20 + (i % 16) * 14), std::uint8_t(20 + (i / 16 % 16) * 14), std::uint8_t(20 + (i / 256 % 4) * 60)};
}
// The position a colour spells; -1 for white (an empty cell).
int position_of(Rgb c)
{
    if (c.r > 240 && c.g > 240 && c.b > 240)
        return -1;
    const auto step = [](int v, int base, int width) { return int(std::lround(double(v - base) / width)); };
    return step(c.r, 20, 14) + 16 * step(c.g, 20, 14) + 256 * step(c.b, 20, 60);
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

Bitmap read_bmp(const QString& path)
{
    const ImageResult r = decode_bmp(test::read_all(path));
    EXPECT_TRUE(r.ok()) << path.toStdString() << ": " << r.error.toStdString();
    return r.bitmap;
}

class Cancelling : public StillsObserver {
public:
    int captures_before_cancel = -1;  // -1: never
    int calls = 0;
    QList<int> started, finished;
    bool cancelled() override { return captures_before_cancel >= 0 && ++calls >= captures_before_cancel; }
    void movie_started(int i) override { started << i; }
    void movie_finished(int i) override { finished << i; }
};

class MovieStills : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingPrompt prompt;
    Cancelling observer;
    QString out = tmp.file(QStringLiteral("out"));

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(out)); }

    QString movie(const QString& name, int frames, int w = 32, int h = 24)
    {
        const QString path = tmp.file(name);
        const bool mpeg = name.endsWith(QLatin1String(".mpg")) || name.endsWith(QLatin1String(".mpeg"));
        EXPECT_TRUE(test::write_test_video(path, mpeg ? "mpeg" : "avi",
                                           mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MJPEG, w, h, frames, colour_of));
        return path;
    }
    StillsResult run(StillsCommand c, const QStringList& movies, const StillsFields& f = {})
    {
        StillsRun r;
        r.command = c;
        r.fields = f;
        r.movies = movies;
        r.folder = out;
        return run_stills(r, prompt, observer);
    }
    QStringList files() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
};

// Positions asked in any order give exactly their frame, through key frames 12
// apart in MPEG-1 and every frame a key frame in Motion JPEG.
TEST_F(MovieStills, ReaderGivesTheExactFrameAtEveryPosition)
{
    for (const char* name : {"clip.mpg", "clip.avi"}) {
        SCOPED_TRACE(name);
        const QString path = movie(QString::fromLatin1(name), 80);
        VideoReader reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.width(), 32);
        EXPECT_EQ(reader.height(), 24);
        EXPECT_EQ(reader.length(), 80);
        for (int p : {0, 50, 13, 12, 11, 79, 30, 31, 32, 5, 0, 60, 25}) {
            Bitmap f;
            ASSERT_EQ(reader.frame(p, 8, 6, f), VideoReader::Status::Ok) << p;
            EXPECT_EQ(f.width(), 8);
            EXPECT_EQ(f.height(), 6);
            EXPECT_EQ(position_of(f.pixel(4, 3)), p);
        }
        Bitmap f;
        EXPECT_EQ(reader.frame(80, 8, 6, f), VideoReader::Status::End);
        EXPECT_EQ(reader.frame(-1, 8, 6, f), VideoReader::Status::Error);
        ASSERT_EQ(reader.frame(3, 8, 6, f), VideoReader::Status::Ok);  // usable again after the end
        EXPECT_EQ(position_of(f.pixel(0, 0)), 3);
    }
}

// The default sheet: 5 x 5 cells of 128 with gaps of 30 is 760 square and holds
// the frames 0, 30, ..., 720, left to right and top to bottom, on white.
TEST_F(MovieStills, DefaultSheetHoldsEveryThirtiethFrame)
{
    const QString clip = movie(QStringLiteral("clip.avi"), 740, 16, 16);
    const StillsResult r = run(StillsCommand::Sheet, {clip});
    EXPECT_EQ(prompt.shown, QStringList{text(kStillsDoneText)});
    ASSERT_EQ(files(), QStringList{QStringLiteral("clip.avi.bmp")});
    EXPECT_EQ(r.written, QStringList{out + QStringLiteral("/clip.avi.bmp")});
    const Bitmap sheet = read_bmp(out + QStringLiteral("/clip.avi.bmp"));
    ASSERT_EQ(sheet.width(), 760);
    ASSERT_EQ(sheet.height(), 760);
    EXPECT_EQ(sheet.format(), PixelFormat::Bit24);
    for (int n = 0; n < 25; ++n) {
        const int x = (n % 5) * 158, y = (n / 5) * 158;
        EXPECT_EQ(position_of(sheet.pixel(x + 64, y + 64)), 30 * n) << "cell " << n;
        EXPECT_EQ(position_of(sheet.pixel(x + 1, y + 126)), 30 * n) << "cell " << n;
        if (n % 5 < 4) {
            EXPECT_EQ(position_of(sheet.pixel(x + 128 + 15, y + 64)), -1) << "gap right of " << n;
        }
    }
}

// A short movie leaves the cells past its end white; gap 0 puts the cells side by side.
TEST_F(MovieStills, ShortMovieLeavesCellsWhite)
{
    const QString clip = movie(QStringLiteral("short.mpg"), 100);
    StillsFields f;
    f.gap = QStringLiteral("0");
    f.width = QStringLiteral("20");
    f.height = QStringLiteral("10");
    run(StillsCommand::Sheet, {clip}, f);
    const Bitmap sheet = read_bmp(out + QStringLiteral("/short.mpg.bmp"));
    ASSERT_EQ(sheet.width(), 100);
    ASSERT_EQ(sheet.height(), 50);
    const int want[] = {0, 30, 60, 90, -1, -1};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(position_of(sheet.pixel((n % 5) * 20 + 10, (n / 5) * 10 + 5)), want[n]) << "cell " << n;
}

TEST_F(MovieStills, SequenceNamesAndPositions)
{
    const QString clip = movie(QStringLiteral("clip.avi"), 40);
    struct Case {
        const char* start;
        const char* end;
        const char* interval;
        std::vector<int> positions;  // of clip.avi0.bmp, clip.avi1.bmp, ...
    };
    const Case cases[] = {
        {"0", "30", "30", {0}},
        {"0", "29", "30", {}},           // (end - start) / interval is 0: nothing happens
        {"5", "8", "0", {5, 6, 7}},      // interval 0 steps by 1
        {"10", "100", "12", {10, 22, 34}},  // stops at the movie's end
        {"20", "10", "1", {}},           // an end before the start
        {"x", "2", "y", {0, 1}},         // not numbers: start 0, interval 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end + " by " + c.interval);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        prompt.shown.clear();
        StillsFields f;
        f.start = QString::fromLatin1(c.start);
        f.end = QString::fromLatin1(c.end);
        f.interval = QString::fromLatin1(c.interval);
        f.width = QStringLiteral("16");
        f.height = QStringLiteral("12");
        if (!stills_would_run(StillsCommand::Sequence, f, 1)) {
            EXPECT_TRUE(c.positions.empty());
            continue;
        }
        run(StillsCommand::Sequence, {clip}, f);
        QStringList want;
        for (std::size_t n = 0; n < c.positions.size(); ++n)
            want << QStringLiteral("clip.avi%1.bmp").arg(n);
        want.sort();
        EXPECT_EQ(files(), want);
        for (std::size_t n = 0; n < c.positions.size(); ++n) {
            const Bitmap b = read_bmp(out + QStringLiteral("/clip.avi%1.bmp").arg(n));
            EXPECT_EQ(b.width(), 16);
            EXPECT_EQ(b.height(), 12);
            EXPECT_EQ(position_of(b.pixel(8, 6)), c.positions[n]);
        }
        EXPECT_EQ(prompt.shown, QStringList{text(kStillsDoneText)});
    }
}

// Two movies make one GIF named after the last, every frame of both, the first
// movie's first; each movie is taken whole whatever the typed range.
TEST_F(MovieStills, OneGifOfTwoMovies)
{
    const QString a = movie(QStringLiteral("a.avi"), 5);
    const QString b = movie(QStringLiteral("b.mpg"), 4);
    StillsFields f;
    f.start = QStringLiteral("0");
    f.end = QStringLiteral("2");
    f.interval = QStringLiteral("1");
    f.width = QStringLiteral("16");
    f.height = QStringLiteral("12");
    ASSERT_TRUE(stills_would_run(StillsCommand::Gif, f, 2));
    run(StillsCommand::Gif, {a, b}, f);
    EXPECT_EQ(files(), QStringList{QStringLiteral("b.gif")});
    EXPECT_EQ(observer.finished, (QList<int>{0, 1}));
    const GifReadResult gif = read_gif_animation(test::read_all(out + QStringLiteral("/b.gif")));
    ASSERT_TRUE(gif.ok()) << gif.error.toStdString();
    ASSERT_EQ(gif.animation.frames.size(), 9u);
    GifCompositor screen;
    ASSERT_TRUE(screen.reset(16, 12));
    const int want[] = {0, 1, 2, 3, 4, 0, 1, 2, 3};
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(screen.draw(gif.animation.frames[std::size_t(i)]));
        EXPECT_EQ(position_of(screen.canvas().pixel(8, 6)), want[i]) << "frame " << i;
    }
}

TEST_F(MovieStills, OnlyMovieFilesAreTaken)
{
    for (const char* name : {"a.avi", "b.MPG", "c.mpeg", "d.Vob", "dir/e.avi", "f.mp4", "g.M4V", "h.mov", "i.mkv",
                             "j.webm", "k.wmv", "l.flv", "m.3gp", "n.ts"})
        EXPECT_TRUE(is_movie_file(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.jpg", "avi", "c.avi.txt", ".jpg", "song.mp3", "clip.mp4.part"})
        EXPECT_FALSE(is_movie_file(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(stills_would_run(StillsCommand::Sheet, {}, 0));
}

// Unreadable movies are reported and skipped; the others are still made.
TEST_F(MovieStills, BadMoviesAreReportedAndSkipped)
{
    const QString good = movie(QStringLiteral("good.avi"), 40);
    const QString one = movie(QStringLiteral("one.avi"), 1);
    const QString garbage = tmp.file(QStringLiteral("garbage.avi"));
    ASSERT_TRUE(test::write_all(garbage, QByteArray(5000, 'x')));
    // Two thirds of a clip cut away: its header still counts every frame.
    const QString cut = movie(QStringLiteral("cut.avi"), 200);
    {
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    const QString picture = tmp.file(QStringLiteral("pic.avi"));
    ASSERT_TRUE(test::pattern(8, 8, PixelFormat::Bit24).wrap().save(picture, "PNG"));

    StillsFields f;
    f.width = QStringLiteral("16");
    f.height = QStringLiteral("16");
    const StillsResult r = run(StillsCommand::Sheet, {garbage, good, picture, one, cut, tmp.file("missing.avi")}, f);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("cut.avi.bmp"), QStringLiteral("good.avi.bmp"),
                                    QStringLiteral("one.avi.bmp")}));
    EXPECT_EQ(r.failed_movies, 4);
    EXPECT_EQ(prompt.shown.count(text(kMovieUnreadableText)), 4);
    EXPECT_EQ(prompt.shown.last(), text(kStillsDoneText));
    // A movie of one frame still gives that frame.
    const Bitmap single = read_bmp(out + QStringLiteral("/one.avi.bmp"));
    EXPECT_EQ(position_of(single.pixel(8, 8)), 0);
    EXPECT_EQ(position_of(single.pixel(46 + 8, 8)), -1);
    // What the cut clip still had is on its sheet.
    const Bitmap cut_sheet = read_bmp(out + QStringLiteral("/cut.avi.bmp"));
    EXPECT_EQ(position_of(cut_sheet.pixel(8, 8)), 0);
}

// A 4K movie is read at its own size and scaled down into the cells.
TEST_F(MovieStills, LargeMovieIsScaledIntoTheCells)
{
    const QString clip = movie(QStringLiteral("big.mpg"), 3, 3840, 2160);
    VideoReader reader;
    ASSERT_TRUE(reader.open(clip));
    EXPECT_EQ(reader.width(), 3840);
    EXPECT_EQ(reader.height(), 2160);
    StillsFields f;
    f.width = QStringLiteral("64");
    f.height = QStringLiteral("36");
    f.interval = QStringLiteral("1");
    run(StillsCommand::Sheet, {clip}, f);
    const Bitmap sheet = read_bmp(out + QStringLiteral("/big.mpg.bmp"));
    EXPECT_EQ(position_of(sheet.pixel(32, 18)), 0);
    EXPECT_EQ(position_of(sheet.pixel(94 + 32, 18)), 1);
    EXPECT_EQ(position_of(sheet.pixel(2 * 94 + 32, 18)), -1);  // the last frame is left out
}

// A file that cannot be written stops the run with the save message and no
// completion message; what was there stays as it was.
TEST_F(MovieStills, FailedWriteStopsTheRun)
{
    const QString a = movie(QStringLiteral("a.avi"), 40);
    const QString b = movie(QStringLiteral("b.avi"), 40);
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/a.avi.bmp")));  // a folder in the way
    const StillsResult r = run(StillsCommand::Sheet, {a, b});
    EXPECT_TRUE(r.write_failed);
    EXPECT_EQ(prompt.shown, QStringList{text(kSaveFailedText)});
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/b.avi.bmp")));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/a.avi.bmp")).isDir());
}

// Stopping writes what the current movie has and ends with the message.
TEST_F(MovieStills, CancelKeepsWhatWasTaken)
{
    const QString clip = movie(QStringLiteral("clip.avi"), 200);
    observer.captures_before_cancel = 3;
    StillsFields f;
    f.width = QStringLiteral("16");
    f.height = QStringLiteral("16");
    const StillsResult r = run(StillsCommand::Sheet, {clip, movie(QStringLiteral("next.avi"), 50)}, f);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(files(), QStringList{QStringLiteral("clip.avi.bmp")});
    const Bitmap sheet = read_bmp(out + QStringLiteral("/clip.avi.bmp"));
    EXPECT_EQ(position_of(sheet.pixel(8, 8)), 0);
    EXPECT_EQ(position_of(sheet.pixel(46 + 8, 8)), 30);
    EXPECT_EQ(position_of(sheet.pixel(92 + 8, 8)), -1);
    EXPECT_EQ(prompt.shown, QStringList{text(kStillsDoneText)});
}

TEST_F(MovieStills, SheetLayoutAndLimits)
{
    StillsFields f;
    EXPECT_EQ(sheet_layout(f).width(), 760);
    f.rows = f.cols = QStringLiteral("50");
    EXPECT_EQ(sheet_layout(f).width(), 50 * 128 + 49 * 30);
    f.cols = QStringLiteral("0");
    f.gap = QStringLiteral("-3");
    f.width = QStringLiteral("abc");
    EXPECT_EQ(sheet_layout(f).cols, 5);
    EXPECT_EQ(sheet_layout(f).gap, 30);
    EXPECT_EQ(sheet_layout(f).cell_w, 128);

    // A sheet too large to hold is refused before any movie is read.
    f = {};
    f.width = QStringLiteral("30000");
    f.cols = QStringLiteral("900");
    const StillsResult r = run(StillsCommand::Sheet, {movie(QStringLiteral("clip.avi"), 10)}, f);
    EXPECT_EQ(prompt.shown, QStringList{text(kSheetTooLargeText)});
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(observer.started.isEmpty());
    (void)r;
}

// The command line makes the same files, byte for byte, from the same fields.
TEST_F(MovieStills, CommandLineWritesTheSameFiles)
{
    const QString clip = movie(QStringLiteral("clip.mpg"), 30);
    StillsFields f;
    f.start = QStringLiteral("2");
    f.end = QStringLiteral("9");
    f.interval = QStringLiteral("3");
    f.width = QStringLiteral("20");
    f.height = QStringLiteral("15");
    run(StillsCommand::Sequence, {clip}, f);
    const QString cli_out = tmp.file(QStringLiteral("cli"));
    ASSERT_TRUE(QDir().mkpath(cli_out));
    QString err;
    ASSERT_EQ(test::run(QStringLiteral(LUMTREX_CLI),
                        {QStringLiteral("stills"), QStringLiteral("frames"), QStringLiteral("--start"), f.start,
                         QStringLiteral("--end"), f.end, QStringLiteral("--interval"), f.interval,
                         QStringLiteral("--width"), f.width, QStringLiteral("-o"), cli_out, clip},
                        nullptr, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(files(), QDir(cli_out).entryList(QDir::Files, QDir::Name));
    ASSERT_EQ(files().size(), 3);
    for (const QString& name : files())
        EXPECT_EQ(test::read_all(out + QLatin1Char('/') + name), test::read_all(cli_out + QLatin1Char('/') + name))
            << name.toStdString();
    EXPECT_NE(test::run(QStringLiteral(LUMTREX_CLI),
                        {QStringLiteral("stills"), QStringLiteral("sheet"), QStringLiteral("-o"), cli_out,
                         tmp.file(QStringLiteral("a.jpg"))}),
              0);
}

// Movies as they come today, made by the ffmpeg program from a clip whose frames
// spell their numbers: H.264 with B-frames in MP4, MPEG-4 with B-frames in
// Matroska. The command line takes its stills at the exact positions.
TEST_F(MovieStills, CommandLineTakesExactStillsFromMp4AndMkv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "the ffmpeg program is not installed";
    const QString source = movie(QStringLiteral("source.avi"), 60);
    const struct {
        const char* name;
        QStringList codec;
    } cases[] = {
        {"clip.mp4", {"-c:v", "libx264", "-bf", "3", "-g", "25", "-crf", "8", "-pix_fmt", "yuv420p"}},
        {"clip.mkv", {"-c:v", "mpeg4", "-bf", "2", "-g", "12", "-q:v", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clip = tmp.file(QString::fromLatin1(c.name));
        QString err;
        const int made = test::run(QStringLiteral("ffmpeg"),
                                   QStringList{"-v", "error", "-nostdin", "-i", source} + c.codec + QStringList{clip},
                                   nullptr, &err);
        ASSERT_EQ(made, 0) << err.toStdString();
        const QString dir = tmp.file(QString::fromLatin1(c.name) + QStringLiteral(".out"));
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_EQ(test::run(QStringLiteral(LUMTREX_CLI),
                            {QStringLiteral("stills"), QStringLiteral("frames"), QStringLiteral("--start"),
                             QStringLiteral("3"), QStringLiteral("--end"), QStringLiteral("59"),
                             QStringLiteral("--interval"), QStringLiteral("7"), QStringLiteral("--width"),
                             QStringLiteral("32"), QStringLiteral("-o"), dir, clip},
                            nullptr, &err),
                  0)
            << err.toStdString();
        const QStringList stills = QDir(dir).entryList(QDir::Files);
        ASSERT_EQ(stills.size(), 8);  // 3, 10, ..., 52
        for (int n = 0; n < 8; ++n) {
            const Bitmap b = read_bmp(dir + QLatin1Char('/') + QString::fromLatin1(c.name) + QString::number(n) +
                                      QStringLiteral(".bmp"));
            ASSERT_EQ(b.width(), 32);
            EXPECT_EQ(b.height(), 24);
            EXPECT_EQ(position_of(b.pixel(16, 12)), 3 + 7 * n) << "still " << n;
        }
    }
}

// A movie cut off in the middle is reported by name, and what it gave is kept:
// an MPEG program stream (whose frames are counted, not stated) as well as an AVI.
TEST_F(MovieStills, CutMoviesAreReportedAndWhatTheyGaveIsKept)
{
    const QString whole = movie(QStringLiteral("whole.mpg"), 200, 64, 48);
    QByteArray bytes = test::read_all(whole);
    const QString cut = tmp.file(QStringLiteral("cut.mpg"));
    ASSERT_TRUE(test::write_all(cut, bytes.left(bytes.size() / 2 + 333)));
    StillsFields f;
    f.width = QStringLiteral("16");
    f.height = QStringLiteral("12");
    const StillsResult r = run(StillsCommand::Sheet, {whole, cut}, f);
    EXPECT_EQ(r.failed_movies, 1);
    EXPECT_EQ(prompt.shown, (QStringList{text(kMovieUnreadableText), text(kStillsDoneText)}));
    ASSERT_EQ(files(), (QStringList{QStringLiteral("cut.mpg.bmp"), QStringLiteral("whole.mpg.bmp")}));
    const Bitmap sheet = read_bmp(out + QStringLiteral("/cut.mpg.bmp"));
    EXPECT_EQ(position_of(sheet.pixel(8, 6)), 0);
    EXPECT_EQ(position_of(sheet.pixel(46 + 8, 6)), 30);
}

// The command line: a width that is no size gives 128 and the height in the
// movie's shape; every failure line names its file; a cut movie makes the
// command fail while its sheet is written and named.
TEST_F(MovieStills, CommandLineSizesAndFailureLines)
{
    const QString clip = movie(QStringLiteral("clip.avi"), 12);  // 32 x 24: 4:3
    for (const char* width : {"0", "-5", "abc"}) {
        SCOPED_TRACE(width);
        const QString dir = tmp.file(QStringLiteral("w") + QString::fromLatin1(width));
        ASSERT_TRUE(QDir().mkpath(dir));
        QString err;
        ASSERT_EQ(test::run(QStringLiteral(LUMTREX_CLI),
                            {QStringLiteral("stills"), QStringLiteral("frames"), QStringLiteral("--end"),
                             QStringLiteral("1"), QStringLiteral("--interval"), QStringLiteral("1"),
                             QStringLiteral("--width"), QString::fromLatin1(width), QStringLiteral("-o"), dir, clip},
                            nullptr, &err),
                  0)
            << err.toStdString();
        const Bitmap still = read_bmp(dir + QStringLiteral("/clip.avi0.bmp"));
        EXPECT_EQ(still.width(), 128);
        EXPECT_EQ(still.height(), 96);
    }

    const QString whole = movie(QStringLiteral("whole.mpg"), 200, 64, 48);
    QByteArray bytes = test::read_all(whole);
    const QString cut = tmp.file(QStringLiteral("cut.mpg"));
    ASSERT_TRUE(test::write_all(cut, bytes.left(bytes.size() / 2 + 333)));
    const QString garbage = tmp.file(QStringLiteral("garbage.avi"));
    ASSERT_TRUE(test::write_all(garbage, QByteArray(5000, 'x')));
    const QString dir = tmp.file(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/clip.avi.bmp")));  // a folder in the way of a sheet
    QString outs, err;
    const int rc = test::run(QStringLiteral(LUMTREX_CLI),
                             {QStringLiteral("stills"), QStringLiteral("sheet"), QStringLiteral("--width"),
                              QStringLiteral("16"), QStringLiteral("-o"), dir, garbage, cut, clip},
                             &outs, &err);
    EXPECT_EQ(rc, 1);
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(garbage + QStringLiteral(": ") + text(kMovieUnreadableText))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(cut + QStringLiteral(": ") + text(kMovieUnreadableText))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(dir + QStringLiteral("/clip.avi.bmp: "))) << lines[2].toStdString();
    EXPECT_TRUE(outs.contains(QStringLiteral("-> ") + dir + QStringLiteral("/cut.mpg.bmp"))) << outs.toStdString();
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/cut.mpg.bmp")));
}

TEST_F(MovieStills, FieldNumbers)
{
    EXPECT_EQ(field_number(QStringLiteral("30")), 30);
    EXPECT_EQ(field_number(QStringLiteral(" -7 ")), -7);
    EXPECT_EQ(field_number(QStringLiteral("+4")), 4);
    for (const char* bad : {"", "abc", "1.5", "12a", "0x10", "99999999999999999999"})
        EXPECT_FALSE(field_number(QString::fromLatin1(bad)).has_value()) << bad;
}

}  // namespace
}  // namespace lumtrex
