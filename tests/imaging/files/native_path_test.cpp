/*
 * Checks that raw file-name bytes and QString paths convert both ways without loss. Valid UTF-8
 * reads as its text, while each byte of an invalid sequence becomes one lone low surrogate (U+DC00
 * plus the byte), and converting back restores the exact bytes. The file-system helpers are then
 * exercised on files and folders created through POSIX calls with non-UTF-8 names, so they must
 * hand the bytes to the system rather than re-encoded text. The last test changes the working
 * directory to resolve relative paths and restores it afterwards.
 */
#include "imaging/files/native_path.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

// Expected text for one undecodable byte: U+DC00 plus the byte, so 0xe9 gives U+DCE9. The cases
// only escape bytes 0x80 to 0xFF, which is the DC80 to DCFF range that the display check below
// replaces.
QString esc(unsigned char byte) { return QString(QChar(char16_t(0xDC00 + byte))); }

// `valid` drives two checks: the expected result of has_escaped_bytes, and whether Qt's own
// decoding is compared with `text`.
struct Case {
    const char* what;
    QByteArray bytes;
    QString text;  // the path string the bytes read as
    bool valid;    // the bytes are valid UTF-8
};

TEST(NativePath, BytesAndTextGoBothWays)
{
    const QString fffd(QChar::ReplacementCharacter);
    // In the truncated and overlong cases every byte is escaped on its own, not the sequence as a
    // whole. The mixed case shows decoding picks up again right after a lone byte.
    const Case cases[] = {
        {"plain ASCII", "photo.jpg", QStringLiteral("photo.jpg"), true},
        {"valid UTF-8", "/tmp/照片 café.jpg", QStringLiteral("/tmp/照片 café.jpg"), true},
        {"four-byte sequence", "\xf0\x9f\x98\x80.png", QString::fromUtf8("\xf0\x9f\x98\x80.png"), true},
        {"byte order mark", "\xef\xbb\xbf" "a", QChar(0xFEFF) + QStringLiteral("a"), true},
        {"U+FFFD itself", "a\xef\xbf\xbd", QStringLiteral("a") + fffd, true},
        {"lone Latin-1 byte", "caf\xe9.jpg", QStringLiteral("caf") + esc(0xe9) + QStringLiteral(".jpg"), false},
        {"stray bytes", "\xff\xfe", esc(0xff) + esc(0xfe), false},
        {"lone continuation", "a\x80z", QStringLiteral("a") + esc(0x80) + QStringLiteral("z"), false},
        {"truncated at the end", "ab\xe6\x97", QStringLiteral("ab") + esc(0xe6) + esc(0x97), false},
        {"truncated in the middle", "\xe6\x97" "x", esc(0xe6) + esc(0x97) + QStringLiteral("x"), false},
        {"overlong slash", "\xc0\xaf", esc(0xc0) + esc(0xaf), false},
        {"overlong three bytes", "\xe0\x80\xaf", esc(0xe0) + esc(0x80) + esc(0xaf), false},
        {"encoded surrogate", "\xed\xa0\x80", esc(0xed) + esc(0xa0) + esc(0x80), false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", esc(0xf4) + esc(0x90) + esc(0x80) + esc(0x80), false},
        {"mixed", "\xe7\x85\xa7\xe9\xe7\x85\xa7", QStringLiteral("照") + esc(0xe9) + QStringLiteral("照"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(path_from_native(c.bytes), c.text);
        // The conversion must invert path_from_native exactly, including for invalid input, or a
        // name read from disk could not be opened again.
        EXPECT_EQ(path_to_native(c.text), c.bytes);
        EXPECT_EQ(has_escaped_bytes(c.text), !c.valid);
        // Valid names read as Qt reads them (except a leading byte order mark, which Qt drops).
        if (c.valid && !c.bytes.startsWith("\xef\xbb\xbf")) {
            EXPECT_EQ(c.text, QFile::decodeName(c.bytes));
        }
        // On screen each escaped byte is one replacement character.
        QString shown = c.text;
        // Builds the expected display string by hand: only the escape range becomes U+FFFD, and
        // any other character is left unchanged.
        for (QChar& ch : shown)
            if (ch.unicode() >= 0xDC80 && ch.unicode() <= 0xDCFF)
                ch = QChar::ReplacementCharacter;
        EXPECT_EQ(path_for_display(c.text), shown);
    }
}

TEST(NativePath, SurrogatePairsAndOtherLoneSurrogatesAreNoEscapes)
{
    // A proper surrogate pair from a four-byte sequence must not count as an escape.
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");  // D83D DE00
    EXPECT_FALSE(has_escaped_bytes(pair));
    EXPECT_EQ(path_to_native(pair), QByteArray("\xf0\x9f\x98\x80"));
    // A low surrogate of the escape range after a high one is half of a pair.
    const QString low_pair = QString(QChar(0xD800)) + QChar(0xDCE9);
    EXPECT_FALSE(has_escaped_bytes(low_pair));
    // The pair is encoded as Qt encodes it, not as the raw byte 0xe9 that U+DCE9 alone would stand
    // for.
    EXPECT_EQ(path_to_native(low_pair), low_pair.toUtf8());
}

// The file is created through ::open with the raw bytes, so its name exists on disk exactly as
// given. Its five bytes are what the size check expects.
TEST(NativePath, FileSystemCallsUseTheBytes)
{
    test::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray raw = folder + "/caf\xe9.jpg";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "hello", 5), 5);
    ::close(fd);
    // A folder whose name holds byte 0xff, used below for listing, is_dir and nested creation.
    ASSERT_EQ(::mkdir((folder + "/d\xff").constData(), 0755), 0);

    const QString name = path_from_native(raw);
    EXPECT_TRUE(is_file(name));
    EXPECT_FALSE(is_dir(name));
    EXPECT_EQ(path_stat(name).size, 5);
    EXPECT_TRUE(path_stat(name).modified.isValid());
    QFile f;
    ASSERT_TRUE(open_for_reading(f, name));
    EXPECT_EQ(f.readAll(), QByteArray("hello"));
    f.close();
    QString why;
    EXPECT_FALSE(open_for_reading(f, name + QStringLiteral("x"), &why));
    EXPECT_FALSE(why.isEmpty());

    // Both entries must come back with their bytes escaped. Sorting makes the comparison
    // independent of the order the directory listing returns.
    QStringList names = folder_names(path_from_native(folder));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("caf") + esc(0xe9) + QStringLiteral(".jpg"), QStringLiteral("d") + esc(0xff)}));
    EXPECT_TRUE(is_dir(path_from_native(folder + "/d\xff")));
    const QString deep = path_from_native(folder + "/d\xff/x\xfe/y");
    // make_folders creates the intermediate folder with byte 0xfe as well as the last one; ::stat
    // on the raw bytes confirms that it exists.
    EXPECT_TRUE(make_folders(deep));
    struct stat st {};
    EXPECT_EQ(::stat((folder + "/d\xff/x\xfe/y").constData(), &st), 0);
}

// Makes a folder whose name holds byte 0xe9 the working directory, so relative paths resolve under
// a non-UTF-8 base. The old directory is put back at the end.
TEST(NativePath, AbsolutePathsKeepTheBytes)
{
    test::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/w\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    ASSERT_EQ(::chdir(folder.constData()), 0);
    const QString base = path_from_native(folder);
    const QString rel = QStringLiteral("./sub/../caf") + esc(0xe9) + QStringLiteral(".jpg");
    // No "sub" folder is ever created, so the "./" and "sub/.." segments must be removed from the
    // text alone.
    EXPECT_EQ(absolute_path(rel), base + QStringLiteral("/caf") + esc(0xe9) + QStringLiteral(".jpg"));
    EXPECT_EQ(absolute_folder(rel), base);
    // An empty path resolves to the current folder.
    EXPECT_EQ(absolute_path(QString()), base);
    EXPECT_EQ(absolute_path(QStringLiteral("/a//b/./c")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(absolute_folder(QStringLiteral("/x")), QStringLiteral("/"));
    // For what keeps only text: the nearest folder whose path has no escaped bytes.
    EXPECT_EQ(nearest_text_path(rel), QFileInfo(base).path());
    // A path without escapes is its own nearest text path.
    EXPECT_EQ(nearest_text_path(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    // When the only component is escaped, the search falls back to the root.
    EXPECT_EQ(nearest_text_path(QStringLiteral("/") + esc(0xff)), QStringLiteral("/"));
    ASSERT_EQ(::chdir(old), 0);
}

}  // namespace
}  // namespace lumtrex
