// File names that are no valid UTF-8 ("caf\xe9.jpg" from a Latin-1 system) go
// through every command byte for byte, and the lines name them by those bytes.
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/files/native_path.h"
#include "tests/support/test_support.h"

#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Kept as bytes because run_bytes takes its program and arguments as raw bytes.
const QByteArray kCli = QByteArrayLiteral(LUMTREX_CLI);

class RawNameCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the data folder into the temporary folder; names() skips its "data" entry.
        qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("data")).toLocal8Bit());
        folder = QFile::encodeName(tmp.path());
        QByteArray jpeg;
        ASSERT_TRUE(encode_jpeg(test::photo_like(40, 30), 90, jpeg));
        // A lone \xe9 byte is not valid UTF-8, so the file is created with POSIX calls, which take
        // the name byte for byte.
        write_raw(folder + "/caf\xe9.jpg", jpeg);
    }

    static void write_raw(const QByteArray& path, const QByteArray& bytes)
    {
        // The path goes to open() exactly as given, with no text conversion in between.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // A short write fails the test here, as does a failed open.
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }

    // The folder's names as bytes, sorted.
    QList<QByteArray> names() const
    {
        QList<QByteArray> out;
        // If opendir fails, d is null and the loop ends at once, which gives an empty list.
        DIR* d = ::opendir(folder.constData());
        // Dot names and the "config" and "data" folders are skipped, so only the pictures are
        // listed.
        while (const dirent* e = d ? ::readdir(d) : nullptr)
            if (e->d_name[0] != '.' && QByteArray(e->d_name) != "config" && QByteArray(e->d_name) != "data")
                out << QByteArray(e->d_name);
        if (d)
            ::closedir(d);
        // Byte order makes the list deterministic: "caf\xe9.BMP_…" sorts before "caf\xe9.jpg"
        // because 'B' (0x42) is less than 'j' (0x6a), so made[0] is the new file.
        std::sort(out.begin(), out.end());
        return out;
    }

    int cli(const QList<QByteArray>& args, QByteArray* out = nullptr, QByteArray* err = nullptr)
    {
        QByteArray o, e;
        const int rc = test::run_bytes(kCli, args, &o, &e);
        if (out)
            *out = o;
        if (err)
            *err = e;
        return rc;
    }

    // Turns the native bytes into a path the loader takes.
    ImageResult load(const QByteArray& name) const { return load_any(path_from_native(folder + '/' + name)); }

    test::TempDir tmp;
    QByteArray folder;
};

TEST_F(RawNameCli, InfoReadsTheFileAndPrintsItsName)
{
    QByteArray out, err;
    // info prints a tab-separated line: the name as given, width 40, height 30, and 24 bits.
    ASSERT_EQ(cli({"info", folder + "/caf\xe9.jpg"}, &out, &err), 0) << err.constData();
    EXPECT_TRUE(out.startsWith(folder + "/caf\xe9.jpg\t40\t30\t24\t")) << out.constData();

    // A failure line names the file by its bytes as well.
    write_raw(folder + "/bad\xff.jpg", "not a picture");
    // The byte \xff never occurs in UTF-8, so this name cannot be decoded as text either.
    EXPECT_EQ(cli({"info", folder + "/bad\xff.jpg"}, &out, &err), 1);
    EXPECT_TRUE(err.startsWith(folder + "/bad\xff.jpg: ")) << err.constData();
}

TEST_F(RawNameCli, ConvertWritesNextToTheSourceUnderItsBytes)
{
    // A name relative to the current folder.
    char old[4096];
    // The old folder is restored before rc is checked, so a failed run cannot leave later tests in
    // the wrong folder.
    ASSERT_TRUE(::getcwd(old, sizeof old));
    ASSERT_EQ(::chdir(folder.constData()), 0);
    QByteArray out, err;
    const int rc = cli({"convert", "--to", "bmp", "caf\xe9.jpg"}, &out, &err);
    ASSERT_EQ(::chdir(old), 0);
    ASSERT_EQ(rc, 0) << err.constData();
    const QList<QByteArray> made = names();
    // Two entries are expected: the new BMP and the untouched source.
    ASSERT_EQ(made.size(), 2);
    // fromLatin1 maps the byte \xe9 to U+00E9, which lets the pattern match the name; the 14
    // digits follow "BMP_".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^caf\\x{e9}\\.BMP_\\d{14}\\.BMP$"))
                    .match(QString::fromLatin1(made[0]))
                    .hasMatch())
        << made[0].constData();
    EXPECT_EQ(made[1], QByteArray("caf\xe9.jpg"));
    // The source is printed as typed, relative to the folder, and the output as an absolute path.
    EXPECT_TRUE(out.startsWith("caf\xe9.jpg -> " + folder + '/' + made[0])) << out.constData();
    const ImageResult r = load(made[0]);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.bitmap.width(), 40);
}

TEST_F(RawNameCli, RotateReplacesTheFileInPlace)
{
    QByteArray out, err;
    ASSERT_EQ(cli({"rotate", "cw", folder + "/caf\xe9.jpg"}, &out, &err), 0) << err.constData();
    EXPECT_EQ(out, folder + "/caf\xe9.jpg\n");
    EXPECT_EQ(names(), QList<QByteArray>{"caf\xe9.jpg"});
    const ImageResult r = load("caf\xe9.jpg");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // A clockwise turn of 40 x 30 gives 30 x 40.
    EXPECT_EQ(r.bitmap.width(), 30);
    EXPECT_EQ(r.bitmap.height(), 40);
}

TEST_F(RawNameCli, RenameAndUndoKeepTheBytes)
{
    QByteArray out, err;
    // "pic#" numbers from 0 and keeps the extension, which gives pic0.jpg.
    ASSERT_EQ(cli({"rename", "--name", "pic#", folder + "/caf\xe9.jpg"}, &out, &err), 0) << err.constData();
    EXPECT_EQ(names(), QList<QByteArray>{"pic0.jpg"});
    // Standard error names the journal after this label; its path is passed to --undo as UTF-8
    // bytes.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("改名记录：(.*)\n")).match(QString::fromUtf8(err));
    ASSERT_TRUE(m.hasMatch()) << err.constData();
    ASSERT_EQ(cli({"rename", "--undo", m.captured(1).toUtf8()}, &out, &err), 0) << err.constData();
    // Undo must restore the original bytes, \xe9 included.
    EXPECT_EQ(names(), QList<QByteArray>{"caf\xe9.jpg"});
}

}  // namespace
}  // namespace lumtrex
