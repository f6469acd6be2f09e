// GIF to frames: numbered 8-bit BMP files in a folder named after the GIF.
#include "imaging/animation/gif_frames.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/prompt.h"
#include "tests/imaging/animation/gif_test_util.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::RawFrame;
using test::solid_frame;

// Indices 0 to 3 are white, red, green and blue, so in frame_file strings '0' is white and '1'
// red; raw_gif writes background index 0, which is what uncovered pixels show in the expected
// strings.
const Palette kPal = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// A 1x1 frame at (x, y) of one palette index, with a control block so its disposal method is
// written; delay and transparency keep their RawFrame defaults.
RawFrame dot(int x, int y, std::uint8_t index, int disposal)
{
    RawFrame f = solid_frame(x, y, 1, 1, index);
    f.gce = true;
    f.disposal = disposal;
    return f;
}

// Writes through the test helper and leaves the error text untouched; the failure test below swaps
// in a writer that refuses.
const WriteFile kWrite = [](const QString& path, const QByteArray& bytes, QString*) {
    return test::write_all(path, bytes);
};

// The written frame as one index per pixel, rows joined by '/'.
std::string frame_file(const QString& path, Palette* palette = nullptr)
{
    // Any decode failure or non-8-bit result gives "unreadable", so the comparison fails with a
    // readable value instead of reading pixels of a failed decode.
    const ImageResult r = decode_bmp(test::read_all(path));
    if (!r.ok() || r.bitmap.format() != PixelFormat::Bit8)
        return "unreadable";
    if (palette)
        *palette = r.bitmap.palette();
    std::string s;
    // Row by row, top first, one digit per index: a 3x2 frame with red only at (0,0) gives
    // "100/000"; digits hold because kPal has fewer than 10 entries.
    for (int y = 0; y < r.bitmap.height(); ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < r.bitmap.width(); ++x)
            s += char('0' + r.bitmap.index_at(x, y));
    }
    return s;
}

// Each case builds a 3x2 GIF over kPal and compares every numbered BMP with the canvas after that
// frame: with disposal 1 dots pile up, disposal 2 on the first frame clears its dot to white
// before the next, and a zero-size frame writes no file while later files keep their position
// numbers.
TEST(GifFrames, WritesEachMomentOfTheAnimation)
{
    struct Case {
        const char* name;
        std::vector<RawFrame> frames;
        std::vector<std::string> files;  // 1.BMP, 2.BMP, ...; "" = no such file
    };
    const std::vector<Case> cases = {
        {"disposal 1 accumulates",
         {dot(0, 0, 1, 1), dot(1, 0, 2, 1), dot(2, 0, 3, 1), dot(0, 1, 2, 1)},
         {"100/000", "120/000", "123/000", "123/200"}},
        {"first frame's disposal 2 starts every frame from white",
         {dot(0, 0, 1, 2), dot(1, 0, 2, 1), dot(2, 0, 3, 1)},
         {"100/000", "020/000", "023/000"}},
        {"zero-size third frame keeps its number",
         {dot(0, 0, 1, 1), dot(1, 0, 2, 1), solid_frame(0, 0, 0, 0, 0), dot(2, 1, 3, 1)},
         {"100/000", "120/000", "", "120/003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString gif = dir.file(QStringLiteral("run.gif"));
        ASSERT_TRUE(test::write_all(gif, test::raw_gif(3, 2, kPal, c.frames)));
        RecordingPrompt prompt;
        EXPECT_EQ(gif_to_frames(gif, dir.path(), prompt, kWrite), GifFramesResult::Written);
        // A successful run shows exactly one message, the done text.
        EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kGifFramesDoneText)});
        // Output goes to a folder inside the output folder, named after the GIF with "序列"
        // appended.
        const QDir out(dir.file(QStringLiteral("run序列")));
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            // File names are the 1-based frame position with an upper-case .BMP extension.
            const QString f = out.filePath(QString::number(i + 1) + QStringLiteral(".BMP"));
            if (c.files[i].empty()) {
                EXPECT_FALSE(QFileInfo::exists(f)) << i + 1;
                continue;
            }
            Palette p;
            EXPECT_EQ(frame_file(f, &p), c.files[i]) << i + 1;
            // Each frame file carries the GIF's global table as its palette, since these frames
            // have no table of their own.
            EXPECT_EQ(p, kPal);
        }
        // The folder holds exactly the expected files, nothing for skipped frames.
        EXPECT_EQ(out.entryList(QDir::Files).size(), qsizetype(std::count_if(
            c.files.begin(), c.files.end(), [](const std::string& s) { return !s.empty(); })));
    }
}

TEST(GifFrames, ColoursMissingFromTheFramesTableTakeTheNearestEntry)
{
    // Frame 2 has its own two-entry table without white or red.
    RawFrame second = dot(1, 0, 1, 1);
    // The dot's index 1 now means (250,10,10) instead of kPal's red.
    second.local = {{0, 0, 0}, {250, 10, 10}};
    test::TempDir dir;
    const QString gif = dir.file(QStringLiteral("t.gif"));
    ASSERT_TRUE(test::write_all(gif, test::raw_gif(2, 1, kPal, {dot(0, 0, 3, 1), second})));
    RecordingPrompt prompt;
    ASSERT_EQ(gif_to_frames(gif, dir.path(), prompt, kWrite), GifFramesResult::Written);
    // File 2 also shows frame 1's blue dot, which must be expressed in frame 2's table.
    Palette p;
    // Blue (0,0,255) is nearer black; the frame's own (250,10,10) keeps its entry.
    EXPECT_EQ(frame_file(dir.file(QStringLiteral("t序列/2.BMP")), &p), "01");
    // The file's palette is the frame's local table, not the global kPal.
    EXPECT_EQ(p, second.local);
}

TEST(GifFrames, FolderNameAndRepeatedRuns)
{
    // The folder goes inside the output folder, not beside the GIF, and takes the file name only
    // up to its first dot.
    EXPECT_EQ(gif_frames_folder(QStringLiteral("/pics"), QStringLiteral("/other/a.b.gif")),
              QStringLiteral("/pics/a序列"));
    // A trailing slash on the output folder does not double the separator.
    EXPECT_EQ(gif_frames_folder(QStringLiteral("/pics/"), QStringLiteral("run.gif")),
              QStringLiteral("/pics/run序列"));

    test::TempDir dir;
    const QString gif = dir.file(QStringLiteral("a.b.gif"));
    ASSERT_TRUE(test::write_all(gif, test::raw_gif(3, 2, kPal, {dot(0, 0, 1, 1), dot(1, 1, 2, 1)})));
    RecordingPrompt prompt;
    ASSERT_EQ(gif_to_frames(gif, dir.path(), prompt, kWrite), GifFramesResult::Written);
    const QString first = dir.file(QStringLiteral("a序列/1.BMP"));
    const QByteArray bytes = test::read_all(first);
    ASSERT_FALSE(bytes.isEmpty());
    // Spoil the first file so the rerun must overwrite it rather than leave an existing file
    // alone.
    ASSERT_TRUE(test::write_all(first, "stale"));
    ASSERT_EQ(gif_to_frames(gif, dir.path(), prompt, kWrite), GifFramesResult::Written);
    // The second run writes back the identical bytes.
    EXPECT_EQ(test::read_all(first), bytes);
}

TEST(GifFrames, RefusalsAndFailures)
{
    test::TempDir dir;
    // A valid three-frame animation, reused below under several names.
    const QByteArray two = test::raw_gif(3, 2, kPal, {dot(0, 0, 1, 1), dot(1, 1, 2, 1), dot(2, 1, 3, 1)});
    const QString png = dir.file(QStringLiteral("p.PNG"));
    const QString one = dir.file(QStringLiteral("one.gif"));
    const QString bare = dir.file(QStringLiteral("noext"));
    const QString cut = dir.file(QStringLiteral("cut.gif"));
    const QString good = dir.file(QStringLiteral("good.gif"));
    // Only a PNG signature, under a .PNG name.
    ASSERT_TRUE(test::write_all(png, "\x89PNG"));
    ASSERT_TRUE(test::write_all(one, test::raw_gif(3, 2, kPal, {dot(0, 0, 1, 1)})));
    // Animated GIF content under a name without extension: refused with no message at all.
    ASSERT_TRUE(test::write_all(bare, two));
    // Dropping the last 6 bytes cuts off the trailer and the end of the last frame's data.
    ASSERT_TRUE(test::write_all(cut, two.left(two.size() - 6)));
    ASSERT_TRUE(test::write_all(good, two));

    struct Case {
        QString path;
        GifFramesResult result;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {png, GifFramesResult::NotGif, kGifFramesNotGifText},
        {one, GifFramesResult::NotAnimated, kGifFramesNotAnimatedText},
        {bare, GifFramesResult::NoExtension, nullptr},
        {cut, GifFramesResult::Failed, kGifFramesFailedText},
        {dir.file(QStringLiteral("gone.gif")), GifFramesResult::Failed, kGifFramesFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        RecordingPrompt prompt;
        EXPECT_EQ(gif_to_frames(c.path, dir.path(), prompt, kWrite), c.result);
        EXPECT_EQ(prompt.shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // A still GIF is refused before its frames folder is made.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("one序列"))));

    // A write that fails at the second frame: the message, and the first file stays.
    int calls = 0;
    // Succeeds only on the first call; the second and later calls return false without writing.
    const WriteFile fail_second = [&](const QString& path, const QByteArray& bytes, QString*) {
        return ++calls < 2 && test::write_all(path, bytes);
    };
    RecordingPrompt prompt;
    EXPECT_EQ(gif_to_frames(good, dir.path(), prompt, fail_second), GifFramesResult::Failed);
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kGifFramesFailedText)});
    // Frames already written stay in place after a later write fails.
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("good序列/1.BMP"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("good序列/2.BMP"))));

    // The folder cannot be made: a file already has its name.
    const QString blocked = dir.file(QStringLiteral("blocked.gif"));
    ASSERT_TRUE(test::write_all(blocked, two));
    // A plain file under the folder's name blocks creating the directory, which counts as a
    // failure with the failed message.
    ASSERT_TRUE(test::write_all(dir.file(QStringLiteral("blocked序列")), "a file"));
    RecordingPrompt p2;
    EXPECT_EQ(gif_to_frames(blocked, dir.path(), p2, kWrite), GifFramesResult::Failed);
    EXPECT_EQ(p2.shown, QStringList{QString::fromUtf8(kGifFramesFailedText)});
}

}  // namespace
}  // namespace lumtrex
