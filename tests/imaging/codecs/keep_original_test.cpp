// The keep step of a save: when it runs (only over an existing file, once the
// new file is complete, before it takes the name), what it is given, and what
// a refusal leaves (the old file, no temporary file, a message naming the file).
#include "imaging/codecs/savepic.h"
#include "imaging/files/native_path.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

using test::TempDir;

QStringList entries(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

TEST(KeepOriginal, RunsOverAnExistingFileOnceTheNewOneIsComplete)
{
    TempDir dir;
    const QString target = dir.file(QStringLiteral("a.bin"));
    ASSERT_TRUE(test::write_all(target, "old"));
    int calls = 0;
    QByteArray seen_target, seen_old;
    bool new_file_ready = false;
    const KeepOriginal keep = [&](const QByteArray& t) {
        ++calls;
        seen_target = t;
        seen_old = test::read_all(target);
        // The new file is complete beside the target under a temporary name.
        for (const QString& name : entries(dir.path()))
            new_file_ready = new_file_ready || (name != QStringLiteral("a.bin") &&
                                                test::read_all(dir.file(name)) == QByteArray("new"));
        KeptOriginal k;
        k.ok = true;
        return k;
    };
    QString why;
    EXPECT_EQ(write_file_keeping(target, "new", keep, &why), WriteOutcome::Written) << why.toStdString();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_target, path_to_native(absolute_path(target)));
    EXPECT_EQ(seen_old, QByteArray("old"));
    EXPECT_TRUE(new_file_ready);
    EXPECT_EQ(test::read_all(target), QByteArray("new"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.bin")}) << "no temporary file left";

    // A new name has nothing to keep.
    EXPECT_EQ(write_file_keeping(dir.file(QStringLiteral("b.bin")), "new", keep), WriteOutcome::Written);
    EXPECT_EQ(calls, 1);
}

TEST(KeepOriginal, IsGivenTheFileALinkLeadsTo)
{
    TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QString real = dir.file(QStringLiteral("real/pic.bin"));
    ASSERT_TRUE(test::write_all(real, "old"));
    const QString link = dir.file(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/pic.bin"), link));
    QByteArray seen;
    const KeepOriginal keep = [&](const QByteArray& t) {
        seen = t;
        KeptOriginal k;
        k.ok = true;
        return k;
    };
    EXPECT_EQ(write_file_keeping(link, "new", keep), WriteOutcome::Written);
    EXPECT_EQ(seen, path_to_native(absolute_path(real)));
    EXPECT_EQ(test::read_all(real), QByteArray("new"));
}

TEST(KeepOriginal, ARefusalLeavesTheOldFileAndSaysWhichAndWhy)
{
    TempDir dir;
    const QString target = dir.file(QStringLiteral("pic.bmp"));
    ASSERT_TRUE(test::write_all(target, "old"));
    const KeepOriginal refuse = [](const QByteArray&) {
        KeptOriginal k;
        k.why = QStringLiteral("回收站所在的磁盘已满");
        return k;
    };
    QString why;
    EXPECT_EQ(write_file_keeping(target, "new", refuse, &why), WriteOutcome::NotKept);
    EXPECT_EQ(why, QString::fromUtf8(kOriginalNotKeptText) + target + QStringLiteral("\n回收站所在的磁盘已满"));
    EXPECT_EQ(test::read_all(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pic.bmp")}) << "no temporary file left";

    // savepic shows that message instead of its own.
    Bitmap pic = test::pattern(4, 4, PixelFormat::Bit24);
    SaveOptions opt;
    opt.keep_original = refuse;
    RecordingPrompt prompt;
    EXPECT_FALSE(savepic(target, target, pic, opt, prompt));
    EXPECT_EQ(prompt.shown, QStringList{why});
    EXPECT_EQ(test::read_all(target), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pic.bmp")});
}

}  // namespace
}  // namespace lumtrex
