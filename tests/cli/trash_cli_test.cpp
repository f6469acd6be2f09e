// Every command that replaces a file puts the original in the Trash first,
// restorable from there; --no-trash replaces it outright; a Trash that cannot
// take the file keeps the command from replacing it.
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/savepic.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Path of the program under test, from the LUMTREX_CLI macro.
const QString kCli = QStringLiteral(LUMTREX_CLI);

// what labels the trace; args are placed before the file path; animation picks an animated GIF
// source over a BMP.
struct Command {
    const char* what;
    QStringList args;  // the file's path follows
    bool animation = false;
};

QByteArray original_bytes(bool animation)
{
    QByteArray bytes;
    if (animation) {
        GifWriter gif;
        for (int i = 0; i < 3; ++i) {
            Bitmap frame = test::photo_like(6, 4);
            // The first byte of row 0 becomes 0, 60 and 120 in the three frames, so no two frames
            // are the same.
            frame.row(0)[0] = std::uint8_t(60 * i);  // each frame a little different
            EXPECT_GE(gif.add_frame(frame, GifControl{}), 0);
        }
        EXPECT_TRUE(gif.encode(bytes));
    } else {
        EXPECT_TRUE(encode_bmp(test::photo_like(12, 8), bytes));
    }
    return bytes;
}

// Each command here replaces its input in place; settings is passed along for the edit command.
std::vector<Command> commands(const QString& settings)
{
    const QString s = QStringLiteral("--settings");
    return {
        {"rotate", {QStringLiteral("rotate"), QStringLiteral("cw")}},
        {"rotate an animation", {QStringLiteral("rotate"), QStringLiteral("flip-h")}, true},
        {"convert --overwrite",
         {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("bmp"), QStringLiteral("--bmp-bits"),
          QStringLiteral("8"), QStringLiteral("--overwrite")}},
        {"resize --overwrite",
         {QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("6x4"), QStringLiteral("--overwrite")}},
        {"resize --overwrite of an animation",
         {QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("3x2"), QStringLiteral("--overwrite")},
         true},
        {"edit --save overwrite",
         {QStringLiteral("edit"), s, settings, QStringLiteral("--save"), QStringLiteral("overwrite")}},
    };
}

class TrashCli : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are initialised in declaration order, so dir already exists when home, pics and
    // settings take paths inside it.
    test::DataHome home{dir.file(QStringLiteral("data"))};
    QString pics = dir.file(QStringLiteral("pics"));
    QString settings = dir.file(QStringLiteral("settings.json"));

    void SetUp() override
    {
        QDir().mkpath(pics);
        // Crops the 12 x 8 picture to 6 x 4, so edit really changes the file.
        ASSERT_TRUE(test::write_all(settings, R"({"crop": {"enabled": true, "mode": "pixels",
            "pixel_left": "0", "pixel_top": "0", "pixel_right": "6", "pixel_bottom": "4"}})"));
    }
    QString picture(const Command& c)
    {
        // Each call writes a fresh original, so every command starts from the same bytes.
        const QString path = pics + (c.animation ? QStringLiteral("/anim.gif") : QStringLiteral("/a.bmp"));
        EXPECT_TRUE(test::write_all(path, original_bytes(c.animation)));
        return path;
    }
};

TEST_F(TrashCli, EveryReplacedOriginalCanBeRestored)
{
    for (const Command& c : commands(settings)) {
        SCOPED_TRACE(c.what);
        const QString path = picture(c);
        const QByteArray before = test::read_all(path);
        QString out, err;
        ASSERT_EQ(test::run(kCli, c.args + QStringList{path}, &out, &err), 0) << err.toStdString();
        // The file must really change, or there would be no replaced original to look for.
        ASSERT_NE(test::read_all(path), before);
        // Exactly one entry is expected because the restore at the end of each round empties the
        // Trash again.
        const std::vector<test::TrashedFile> t = test::trashed(home.trash());
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(t[0].valid);
        // The entry records the original path in encoded bytes and holds the bytes from before the
        // run.
        EXPECT_EQ(t[0].path, QFile::encodeName(path));
        EXPECT_EQ(t[0].bytes, before);
        // Restored as a file manager does it: the new file out of the way first.
        ASSERT_TRUE(QFile::remove(path));
        // The original can only come back once the replacing file is out of the way.
        ASSERT_TRUE(test::restore(home.trash(), t[0]));
        EXPECT_EQ(test::read_all(path), before);
        EXPECT_TRUE(test::trashed(home.trash()).empty());
    }
}

TEST_F(TrashCli, NoTrashReplacesOutright)
{
    for (const Command& c : commands(settings)) {
        SCOPED_TRACE(c.what);
        const QString path = picture(c);
        const QByteArray before = test::read_all(path);
        QString err;
        ASSERT_EQ(test::run(kCli, c.args + QStringList{QStringLiteral("--no-trash"), path}, nullptr, &err), 0)
            << err.toStdString();
        EXPECT_NE(test::read_all(path), before);
        // Nothing goes to the Trash with --no-trash, even though the file was changed.
        EXPECT_TRUE(test::trashed(home.trash()).empty());
    }
}

TEST_F(TrashCli, ATrashThatCannotTakeTheFileLeavesItInPlace)
{
    // Where the Trash belongs there is a file: no folder can be made there,
    // not even by the superuser.
    ASSERT_TRUE(test::write_all(home.trash(), "not a folder"));
    for (const Command& c : commands(settings)) {
        SCOPED_TRACE(c.what);
        const QString path = picture(c);
        const QByteArray before = test::read_all(path);
        QString err;
        // Status 1: the file fails on its own, and the original stays byte for byte.
        EXPECT_EQ(test::run(kCli, c.args + QStringList{path}, nullptr, &err), 1);
        EXPECT_EQ(test::read_all(path), before);
        // The message is kOriginalNotKeptText followed directly by the file's path.
        EXPECT_TRUE(err.contains(QString::fromUtf8(kOriginalNotKeptText) + path)) << err.toStdString();
        EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
        // Removing this command's picture keeps the one-file count true when the next command uses
        // the other file name (a.bmp or anim.gif).
        QFile::remove(path);
    }
}

}  // namespace
}  // namespace lumtrex
