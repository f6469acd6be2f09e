// The Trash: what a file manager finds there (description, name, bytes), the
// way back, names of any bytes and length, the trash of another file system,
// and a Trash that cannot take the file.
#include "platform/trash.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex {
namespace {

using test::DataHome;
using test::TempDir;
using test::TrashedFile;

// Writes through POSIX calls on a byte path, so names that are not valid UTF-8 can be created. It
// gives false when open fails or when fewer bytes are written.
bool write_raw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

// Reads through a byte path for the same reason, and gives an empty array when the file cannot be
// opened.
QByteArray read_raw(const QByteArray& path)
{
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return f.readAll();
}

// Uses lstat, so a dangling link still counts as present.
bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// FTW_DEPTH removes contents before their folder, and FTW_PHYS does not follow links out of the
// tree. Errors are ignored, so a missing tree does no harm.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
void remove_tree(const QByteArray& path) { ::nftw(path.constData(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

TEST(Trash, DescriptionEncodesEveryByteOutsidePlainAscii)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The description is a [Trash Info] group with a percent-encoded Path and a DeletionDate with
    // no time zone, and every line ends in a newline.
    EXPECT_EQ(trash_info_text("/home/ann/a b.jpg", when),
              QByteArray("[Trash Info]\nPath=/home/ann/a%20b.jpg\nDeletionDate=2026-03-04T05:06:07\n"));
    struct Case {
        QByteArray path;
        QByteArray encoded;
    };
    // Multi-byte UTF-8 is escaped byte by byte, as are %, #, ? and newline. Letters, digits, '-',
    // '_', '.', '~' and '/' stay as they are, and a relative path stays relative.
    const Case cases[] = {
        {"/照片/猫.jpg", "/%E7%85%A7%E7%89%87/%E7%8C%AB.jpg"},
        {"/tmp/caf\xe9.jpg", "/tmp/caf%E9.jpg"},  // no valid UTF-8: the byte itself
        {"pics/100%#?.jpg", "pics/100%25%23%3F.jpg"},
        {"/a\nb.jpg", "/a%0Ab.jpg"},
        {"/Keep-these_chars.~1", "/Keep-these_chars.~1"},
    };
    for (const Case& c : cases) {
        const QByteArray text = trash_info_text(c.path, when);
        EXPECT_TRUE(text.contains("\nPath=" + c.encoded + "\n")) << text.constData();
        // Decoding each encoding must give back the exact path bytes, including those of names
        // that are not UTF-8.
        EXPECT_EQ(QByteArray::fromPercentEncoding(c.encoded), c.path);
    }
}

TEST(Trash, MovedFileIsDescribedAndComesBack)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    const QByteArray pics = QFile::encodeName(tmp.file(QStringLiteral("pics")));
    QDir().mkpath(tmp.file(QStringLiteral("pics")));
    const QByteArray file = pics + "/a b.jpg";
    ASSERT_TRUE(write_raw(file, "the original"));

    TrashEntry entry;
    QString why;
    // Move takes the file out of its folder, and the entry reports where it now lies under files/.
    ASSERT_TRUE(trash_file(file, TrashHow::Move, &entry, &why)) << why.toStdString();
    EXPECT_FALSE(exists(file));
    const std::vector<TrashedFile> t = test::trashed(home.trash());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].valid);
    EXPECT_EQ(t[0].name, QByteArray("a b.jpg"));
    EXPECT_EQ(t[0].path, file);
    EXPECT_EQ(t[0].bytes, QByteArray("the original"));
    EXPECT_EQ(entry.file, QFile::encodeName(home.trash()) + "/files/a b.jpg");
    // The Trash is made private when the program makes it.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home.trash()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // After restoring, the file is back with its bytes and no entry remains in the Trash.
    ASSERT_TRUE(test::restore(home.trash(), t[0]));
    EXPECT_EQ(read_raw(file), QByteArray("the original"));
    EXPECT_TRUE(test::trashed(home.trash()).empty());
}

TEST(Trash, LinkedFileStaysAndEachEntryTakesAFreeName)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    const QByteArray file = QFile::encodeName(tmp.file(QStringLiteral("a.jpg")));
    // Each round writes new contents and trashes by Link, which leaves the file where it is until
    // the unlink below.
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second"), QByteArray("third")}) {
        ASSERT_TRUE(write_raw(file, content));
        QString why;
        ASSERT_TRUE(trash_file(file, TrashHow::Link, nullptr, &why)) << why.toStdString();
        ::unlink(file.constData());  // as the save's rename does: the link in the Trash keeps the old file
    }
    const std::vector<TrashedFile> t = test::trashed(home.trash());
    ASSERT_EQ(t.size(), 3u);
    // The first round keeps the plain name, and later rounds insert .2 and .3 before the
    // extension. The contents show which round made each entry.
    EXPECT_EQ(t[0].name, QByteArray("a.2.jpg"));
    EXPECT_EQ(t[1].name, QByteArray("a.3.jpg"));
    EXPECT_EQ(t[2].name, QByteArray("a.jpg"));
    EXPECT_EQ(t[0].bytes, QByteArray("second"));
    EXPECT_EQ(t[1].bytes, QByteArray("third"));
    EXPECT_EQ(t[2].bytes, QByteArray("first"));
    for (const TrashedFile& e : t) {
        EXPECT_TRUE(e.valid) << e.name.constData();
        EXPECT_EQ(e.path, file);
    }
}

TEST(Trash, NamesOfAnyBytesAndLengthKeepTheirBytes)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    const QByteArray dir = QFile::encodeName(tmp.path());
    // 83 three-byte characters: too long for NAME.trashinfo, so the name is
    // cut, and never inside a character.
    const QByteArray long_utf8 = QString(83, QChar(0x732B)).toUtf8() + ".jpg";
    // The long UTF-8 name is 83*3+4 = 253 bytes. With the 10 bytes of .trashinfo that makes 263,
    // over Linux's NAME_MAX of 255, so its entry name must be cut. The 251 x's plus .jpg make
    // exactly 255.
    const QByteArray names[] = {
        "caf\xe9.jpg",
        QByteArray(251, 'x') + ".jpg",  // the longest name a folder holds
        long_utf8,
        "no_extension",
    };
    for (const QByteArray& name : names) {
        const QByteArray file = dir + '/' + name;
        ASSERT_TRUE(write_raw(file, name)) << name.constData();
        QString why;
        TrashEntry entry;
        ASSERT_TRUE(trash_file(file, TrashHow::Move, &entry, &why)) << name.constData() << why.toStdString();
        const QByteArray entry_name = entry.file.mid(entry.file.lastIndexOf('/') + 1);
        // Every entry name must leave room for its .trashinfo description within NAME_MAX.
        EXPECT_LE(entry_name.size() + 10, NAME_MAX) << name.constData();
        if (name == long_utf8) {
            EXPECT_EQ(QString::fromUtf8(entry_name).toUtf8(), entry_name) << "a character was cut";
        }
    }
    const std::vector<TrashedFile> t = test::trashed(home.trash());
    ASSERT_EQ(t.size(), std::size(names));
    for (const TrashedFile& e : t) {
        EXPECT_TRUE(e.valid) << e.name.constData();
        ASSERT_TRUE(e.path.startsWith(dir + '/'));
        // Each file was written holding its own name, so its bytes prove the original was kept
        // even where the entry name was shortened.
        EXPECT_EQ(e.bytes, e.path.mid(dir.size() + 1));  // each file holds its own name
        EXPECT_TRUE(test::restore(home.trash(), e));
        EXPECT_TRUE(exists(e.path));
    }
}

TEST(Trash, ATrashThatCannotBeMadeRefusesAndLeavesTheFile)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    const QByteArray file = QFile::encodeName(tmp.file(QStringLiteral("a.jpg")));
    ASSERT_TRUE(write_raw(file, "original"));
    // Something that is no folder where the Trash or its parts belong (a
    // read-only folder would not stop the superuser the tests may run as).
    const QByteArray trash = QFile::encodeName(home.trash());
    // Each round rebuilds the Trash and puts a plain file where the Trash itself, its info folder
    // or its files folder belongs.
    for (const QByteArray& blocker : {trash, trash + "/info", trash + "/files"}) {
        remove_tree(trash);
        QDir().mkpath(home.trash());
        // For the Trash itself, the empty folder just made is removed again so that the plain file
        // can take its name.
        if (blocker == trash)
            ::rmdir(trash.constData());
        ASSERT_TRUE(write_raw(blocker, "not a folder"));
        QString why;
        EXPECT_FALSE(trash_file(file, TrashHow::Move, nullptr, &why)) << blocker.constData();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(QStringLiteral("回收站"))) << why.toStdString();
        // keep_in_trash fails in the same way, and in both cases the original file keeps its
        // bytes.
        const KeptOriginal kept = keep_in_trash(file);
        EXPECT_FALSE(kept.ok);
        EXPECT_EQ(read_raw(file), QByteArray("original"));
    }
    // Nothing was left in info/ or files/.
    remove_tree(trash + "/files");
    EXPECT_TRUE(test::trashed(home.trash()).empty());
}

TEST(Trash, KeepingLinksTheFileAndUndoTakesTheEntryBack)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    const QByteArray file = QFile::encodeName(tmp.file(QStringLiteral("a.jpg")));
    ASSERT_TRUE(write_raw(file, "original"));
    // Keeping adds one Trash entry and leaves the original under its own name. The returned undo
    // takes that entry out again.
    const KeptOriginal kept = keep_in_trash(file);
    ASSERT_TRUE(kept.ok) << kept.why.toStdString();
    EXPECT_EQ(read_raw(file), QByteArray("original"));  // the target keeps its name until the new file takes it
    ASSERT_EQ(test::trashed(home.trash()).size(), 1u);
    ASSERT_TRUE(kept.undo);
    kept.undo();
    EXPECT_TRUE(test::trashed(home.trash()).empty());
    EXPECT_EQ(read_raw(file), QByteArray("original"));
}

// A file on another file system than the home Trash goes to the trash at that
// file system's top folder, with a Path= relative to it. Run where /dev/shm is
// a file system of its own without a shared .Trash of its own yet.
TEST(Trash, FileOnAnotherFileSystemGoesToItsTopFolder)
{
    TempDir tmp;
    DataHome home(tmp.file(QStringLiteral("data")));
    QDir().mkpath(tmp.file(QStringLiteral("data")));
    const QByteArray top = "/dev/shm";
    struct stat here {}, there {};
    // The test runs only where /dev/shm is a different device from the temporary folder, is
    // writable, and has no shared .Trash yet, because the cases create and delete one.
    if (::stat(QFile::encodeName(tmp.path()).constData(), &here) != 0 || ::stat(top.constData(), &there) != 0 ||
        here.st_dev == there.st_dev || ::access(top.constData(), W_OK) != 0 || exists(top + "/.Trash"))
        GTEST_SKIP() << "no writable file system of its own at /dev/shm";
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    // The per-user trash of a top folder is .Trash- followed by the user id. Whether it existed
    // before decides whether the test may delete it afterwards.
    const QByteArray own = top + "/.Trash-" + uid;
    const bool own_was_there = exists(own);
    QByteArray work = top + "/lumtrex-trash-XXXXXX";
    ASSERT_NE(::mkdtemp(work.data()), nullptr);
    // In a top folder's trash, Path= is relative to that top folder, so it starts with the work
    // folder's name.
    const QByteArray rel = work.mid(top.size() + 1);

    struct Case {
        const char* what;
        mode_t shared_mode;  // 0: no shared .Trash
        QByteArray expected_root;
    };
    // The shared .Trash/UID is chosen only when .Trash has the sticky bit set. Without the sticky
    // bit, or without .Trash at all, the file goes to .Trash-UID.
    const Case cases[] = {
        {"no shared .Trash", 0, own},
        {"a shared .Trash with the sticky bit", 01777, top + "/.Trash/" + uid},
        {"a shared .Trash without it", 0777, own},
    };
    for (const Case& c : cases) {
        if (c.shared_mode) {
            // mkdir is followed by chmod because the process umask can clear bits from the mode
            // passed to mkdir.
            ASSERT_EQ(::mkdir((top + "/.Trash").constData(), 0700), 0);
            ASSERT_EQ(::chmod((top + "/.Trash").constData(), c.shared_mode), 0);
        }
        const QByteArray file = work + "/a.jpg";
        ASSERT_TRUE(write_raw(file, c.what));
        TrashEntry entry;
        QString why;
        EXPECT_TRUE(trash_file(file, TrashHow::Move, &entry, &why)) << c.what << why.toStdString();
        EXPECT_TRUE(entry.file.startsWith(c.expected_root + "/files/")) << c.what << " " << entry.file.constData();
        const std::vector<TrashedFile> t = test::trashed(QFile::decodeName(c.expected_root));
        ASSERT_EQ(t.size(), 1u) << c.what;
        EXPECT_TRUE(t[0].valid);
        EXPECT_EQ(t[0].path, rel + "/a.jpg");
        // The relative Path needs the top folder as a prefix to find the way back.
        EXPECT_TRUE(test::restore(QFile::decodeName(c.expected_root), t[0], top + '/'));
        EXPECT_EQ(read_raw(file), QByteArray(c.what));
        // A file on another file system leaves nothing in the home Trash.
        EXPECT_TRUE(test::trashed(home.trash()).empty());
        // Each case removes the shared .Trash so the next case starts without one. .Trash-UID is
        // kept only if it was there before the test.
        remove_tree(top + "/.Trash");
        if (!own_was_there)
            remove_tree(own);
    }
    remove_tree(work);
}

}  // namespace
}  // namespace lumtrex
