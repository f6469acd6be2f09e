// File commands: the file operation itself (copy, move, delete, cancel, full and
// read-only targets), and the main window's copy, cut, paste, delete, new
// folder, transforms, desktop background and GIF to frames.
#include "app/browser/selection_status.h"
#include "app/dialogs/progress_panel.h"
#include "app/preview/preview_pane.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_frames.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/exts.h"
#include "platform/file_operation.h"
#include "platform/open_with.h"
#include "platform/wallpaper.h"
#include "tests/app/window_fixture.h"
#include "tools/transform/transform_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex {
namespace {

using test::read_all;
using test::write_all;

// Answers the operation's questions from a script and can stop it after a
// number of progress reports.
class ScriptedUi : public FileOpUi {
public:
    // Returned by every confirm_delete; false makes the operation end as cancelled without
    // removing anything, as the delete test expects.
    bool delete_answer = true;
    std::vector<bool> overwrite_answers;  // in order; yes when used up
    int cancel_after = -1;                // progress reports before the stop; -1 never
    // Counts progress calls only while a stop is scripted: when cancel_after is negative the short
    // circuit skips the increment, so it stays at zero.
    int reports = 0;
    // Every text passed to error(), in order; the failure tests count these to check that exactly
    // one error was reported.
    QStringList errors;
    // Each question in the order asked: "delete <count> <first>" for a delete, the target's bare
    // file name for an overwrite. Tests compare the whole list, so this format is part of what
    // they check.
    QStringList asked;

    bool confirm_delete(int count, const QString& first) override
    {
        // The expected "delete 3 a.txt" shows that the operation passes the first item's name, not
        // its full path.
        asked << QStringLiteral("delete %1 %2").arg(count).arg(first);
        return delete_answer;
    }
    bool confirm_overwrite(const QString& target, bool) override
    {
        // Only the file name is kept, so expectations do not depend on the temporary folder's
        // path.
        asked << QFileInfo(target).fileName();
        // An unscripted or used-up script answers yes, so a plain ScriptedUi always overwrites.
        if (overwrite_answers.empty())
            return true;
        // Answers are taken from the front, so they pair with the clashes in the order the
        // operation meets them.
        const bool a = overwrite_answers.front();
        overwrite_answers.erase(overwrite_answers.begin());
        return a;
    }
    // The old value of reports is compared and then incremented. With cancel_after = 2, calls one
    // and two see 0 < 2 and 1 < 2 and return true; the third sees 2 < 2 and returns false, as does
    // every later call.
    bool progress(std::int64_t, std::int64_t) override { return cancel_after < 0 || reports++ < cancel_after; }
    void error(const QString& text) override { errors << text; }
};

// Every entry under a folder, relative, sorted.
QStringList tree(const QString& root)
{
    // Each folder is read sorted by name, and a folder's children follow it directly as
    // "folder/child", so the whole list is in a fixed order that can be compared with one
    // QStringList.
    QStringList out;
    QDir dir(root);
    // Hidden and System are included so that leftovers whose names start with a dot, such as the
    // ".lumtrex-" temporaries checked below, and broken links still appear in the list.
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                           QDir::Name);
    for (const QFileInfo& i : entries) {
        out << i.fileName();
        // A link to a folder is listed but not entered, so a link inside src to dst adds one entry
        // rather than dst's whole content.
        if (i.isDir() && !i.isSymLink())
            for (const QString& sub : tree(i.absoluteFilePath()))
                out << i.fileName() + QLatin1Char('/') + sub;
    }
    return out;
}

// Every test starts with src holding a.txt, big.bin and folder/b.txt, folder/deeper/c.txt, and
// with dst empty.
class FileOps : public test::WindowFixture {
protected:
    QString src = tmp.file(QStringLiteral("src"));
    QString dst = tmp.file(QStringLiteral("dst"));
    // 3 << 20 is 3,145,728 bytes, larger than the 1,048,576-byte file size limit that the
    // full-disk test sets, so writing this file is what fails there.
    QByteArray big = QByteArray(3 << 20, 'b');  // three chunks of the copy loop

    void SetUp() override
    {
        WindowFixture::SetUp();
        // One mkpath call creates both folder and folder/deeper.
        QDir().mkpath(src + QStringLiteral("/folder/deeper"));
        QDir().mkpath(dst);
        ASSERT_TRUE(write_all(src + QStringLiteral("/a.txt"), "alpha"));
        ASSERT_TRUE(write_all(src + QStringLiteral("/big.bin"), big));
        ASSERT_TRUE(write_all(src + QStringLiteral("/folder/b.txt"), "beta"));
        ASSERT_TRUE(write_all(src + QStringLiteral("/folder/deeper/c.txt"), "gamma"));
    }
    // The three top-level items in name order; the folder carries its subtree, so an operation on
    // these touches all six entries in `all`.
    QStringList sources() const
    {
        return {src + QStringLiteral("/a.txt"), src + QStringLiteral("/big.bin"), src + QStringLiteral("/folder")};
    }
    // What tree() returns for a complete copy of src: sorted at each level, with each folder's
    // children right after it.
    const QStringList all = {QStringLiteral("a.txt"), QStringLiteral("big.bin"), QStringLiteral("folder"),
                             QStringLiteral("folder/b.txt"), QStringLiteral("folder/deeper"),
                             QStringLiteral("folder/deeper/c.txt")};
};

TEST_F(FileOps, CopyPutsEveryItemIntoTheFolderAndKeepsTheSources)
{
    // A known modification time on the source, so the copy's time can be compared with it exactly.
    ASSERT_TRUE(test::set_mtime(src + QStringLiteral("/a.txt"), 1150000000));
    ScriptedUi ui;
    // On failure the collected error texts are printed with the assertion.
    ASSERT_EQ(file_operation(FileOp::Copy, sources(), dst, ui), kFileOpOk) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(tree(dst), all);
    EXPECT_EQ(tree(src), all);
    EXPECT_EQ(read_all(dst + QStringLiteral("/big.bin")), big);
    EXPECT_EQ(read_all(dst + QStringLiteral("/folder/deeper/c.txt")), QByteArray("gamma"));
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("/a.txt")).lastModified().toSecsSinceEpoch(), 1150000000);
    // No target existed, so no overwrite question may have been asked.
    EXPECT_TRUE(ui.asked.isEmpty());
}

TEST_F(FileOps, NamesThatAreNoUtf8AreCopiedAndDeletedByTheirBytes)
{
    // The name is built from bytes rather than from a QString, so it can hold a byte that is not
    // valid UTF-8; the file is created with ::open so no Qt name conversion takes part.
    const QByteArray raw = QFile::encodeName(src) + "/caf\xe9.txt";
    const QByteArray raw_dst = QFile::encodeName(dst) + "/in\xff";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "delta", 5), 5);
    ::close(fd);
    // The target folder's name holds such a byte too, so both ends of the copy need byte-exact
    // names.
    ASSERT_EQ(::mkdir(raw_dst.constData(), 0755), 0);
    ScriptedUi ui;
    // path_from_native turns the bytes into a QString; the stat on the raw byte name below proves
    // the copy landed under exactly those bytes.
    ASSERT_EQ(file_operation(FileOp::Copy, {path_from_native(raw)}, path_from_native(raw_dst), ui), kFileOpOk)
        << ui.errors.join('\n').toStdString();
    struct stat st {};
    ASSERT_EQ(::stat((raw_dst + "/caf\xe9.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
    // A delete takes no target folder, so an empty QString is passed.
    ASSERT_EQ(file_operation(FileOp::Delete, {path_from_native(raw)}, QString(), ui), kFileOpOk)
        << ui.errors.join('\n').toStdString();
    // lstat fails only once the entry itself is gone, whatever it is.
    EXPECT_NE(::lstat(raw.constData(), &st), 0);
    // The question is given the name with its byte (its dialog shows U+FFFD).
    EXPECT_EQ(ui.asked, QStringList{QStringLiteral("delete 1 caf") + QChar(0xDCE9) + QStringLiteral(".txt")});
}

TEST_F(FileOps, MoveRenamesWithinOneFileSystemAndCopiesFirstAcrossThem)
{
    ScriptedUi ui;
    // src and dst lie under the same temporary folder, so this move stays on one file system, and
    // src must be left empty.
    ASSERT_EQ(file_operation(FileOp::Move, sources(), dst, ui), kFileOpOk);
    EXPECT_EQ(tree(dst), all);
    EXPECT_TRUE(tree(src).isEmpty());

    // Another file system when the machine has one at hand (a RAM disk).
    struct stat a, b;
    // The second file system is used only if /dev/shm exists, has a different device number from
    // the temporary folder and is writable; otherwise the rest of the test is skipped.
    if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(tmp.path()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move across";
    // The XXXXXX is replaced by a unique suffix, and the folder is removed when `other` goes out
    // of scope.
    QTemporaryDir other(QStringLiteral("/dev/shm/lumtrex-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    QStringList moved;
    // The items just moved into dst are moved on from there.
    for (const QString& n : {QStringLiteral("a.txt"), QStringLiteral("big.bin"), QStringLiteral("folder")})
        moved << dst + QLatin1Char('/') + n;
    ASSERT_EQ(file_operation(FileOp::Move, moved, other.path(), ui), kFileOpOk) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(tree(other.path()), all);
    EXPECT_TRUE(tree(dst).isEmpty());
    EXPECT_EQ(read_all(other.filePath(QStringLiteral("big.bin"))), big);

    // Stopped halfway across: the item in hand is taken back, its source stays.
    ScriptedUi stop;
    // Two reports are allowed and the third stops the move; with big.bin's three chunks, the stop
    // falls while it is being copied across.
    stop.cancel_after = 2;
    EXPECT_EQ(file_operation(FileOp::Move, {other.filePath(QStringLiteral("big.bin"))}, dst, stop), kFileOpCancelled);
    EXPECT_EQ(read_all(other.filePath(QStringLiteral("big.bin"))), big);
    // Nothing of the half-moved file may remain in dst.
    EXPECT_TRUE(tree(dst).isEmpty());
}

TEST_F(FileOps, CancelledCopyLeavesNoHalfWrittenTarget)
{
    // Stopped in the middle of big.bin, then in the middle of the folder.
    for (int after : {2, 7}) {
        // With a limit of 2 the stop comes inside big.bin; with 7 it comes after big.bin is done,
        // while the folder is being copied.
        ScriptedUi ui;
        ui.cancel_after = after;
        EXPECT_EQ(file_operation(FileOp::Copy, {src + QStringLiteral("/big.bin"), src + QStringLiteral("/folder")}, dst, ui),
                  kFileOpCancelled);
        for (const QString& e : tree(dst)) {
            // A name containing ".lumtrex-" would be a temporary left behind by the stopped copy.
            EXPECT_FALSE(e.contains(QStringLiteral(".lumtrex-"))) << e.toStdString();
            // big.bin may be present if it was finished before the stop, but then only complete.
            if (e == QStringLiteral("big.bin")) {
                EXPECT_EQ(read_all(dst + QStringLiteral("/big.bin")), big);
            }
            EXPECT_FALSE(e.startsWith(QStringLiteral("folder"))) << e.toStdString();  // taken back whole
        }
        EXPECT_EQ(tree(src), all);
    }
}

TEST_F(FileOps, FullOrReadOnlyTargetFailsWithEverySourceIntact)
{
    // A disk that fills up: writes beyond 1 MB fail as on a full disk.
    ASSERT_TRUE(write_all(dst + QStringLiteral("/big.bin"), "old target"));
    {
        // The file size limit is lowered to 1 << 20 = 1,048,576 bytes. SIGXFSZ is ignored so that
        // a write past the limit fails with an error instead of ending the test process.
        struct rlimit old;
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 1 << 20;
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ScriptedUi ui;
        // The limit and the signal handler are restored right after the call and before any check,
        // so gtest's output and later tests run without them.
        const int code = file_operation(FileOp::Copy, sources(), dst, ui);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(code, kFileOpFailed);
        // The operation stops at its first failure and reports it once.
        EXPECT_EQ(ui.errors.size(), 1);
    }
    // The copy was allowed to replace dst/big.bin but failed, and the old content is still there.
    EXPECT_EQ(read_all(dst + QStringLiteral("/big.bin")), QByteArray("old target"));
    EXPECT_EQ(read_all(src + QStringLiteral("/big.bin")), big);
    EXPECT_EQ(tree(src), all);
    for (const QString& e : tree(dst))
        EXPECT_FALSE(e.contains(QStringLiteral(".lumtrex-"))) << e.toStdString();

    // A folder nothing can be written to (even by root).
    ScriptedUi ro;
    // The copy into /proc must fail with one error and leave every source in place.
    EXPECT_EQ(file_operation(FileOp::Copy, sources(), QStringLiteral("/proc"), ro), kFileOpFailed);
    EXPECT_EQ(ro.errors.size(), 1);
    EXPECT_EQ(tree(src), all);
}

TEST_F(FileOps, ClashesAskAndFoldersCannotGoIntoThemselves)
{
    ASSERT_TRUE(write_all(dst + QStringLiteral("/a.txt"), "kept"));
    ASSERT_TRUE(write_all(dst + QStringLiteral("/big.bin"), "replaced"));
    ScriptedUi ui;
    // No for a.txt, yes for big.bin; the folder has no clash and is not asked about.
    ui.overwrite_answers = {false, true};
    ASSERT_EQ(file_operation(FileOp::Copy, sources(), dst, ui), kFileOpOk);
    EXPECT_EQ(ui.asked, (QStringList{QStringLiteral("a.txt"), QStringLiteral("big.bin")}));
    EXPECT_EQ(read_all(dst + QStringLiteral("/a.txt")), QByteArray("kept"));
    EXPECT_EQ(read_all(dst + QStringLiteral("/big.bin")), big);

    // Into itself or below itself: refused before anything is touched.
    for (const QString& into : {src + QStringLiteral("/folder"), src + QStringLiteral("/folder/deeper")}) {
        // Each combination of target (the folder itself or a folder below it) and operation is
        // refused as a whole.
        for (FileOp op : {FileOp::Copy, FileOp::Move}) {
            ScriptedUi refused;
            // a.txt on its own would be a valid request, yet the whole request fails with one
            // error and src stays exactly as it was.
            EXPECT_EQ(file_operation(op, {src + QStringLiteral("/a.txt"), src + QStringLiteral("/folder")}, into, refused),
                      kFileOpFailed);
            EXPECT_EQ(refused.errors.size(), 1);
            EXPECT_EQ(tree(src), all);
        }
    }
    // Pasted into its own folder: a copy beside it; moved onto itself: nothing.
    ScriptedUi same;
    // Copying into the source's own folder creates new names beside the originals instead of
    // asking to overwrite.
    ASSERT_EQ(file_operation(FileOp::Copy, {src + QStringLiteral("/a.txt"), src + QStringLiteral("/folder")}, src, same),
              kFileOpOk);
    // The first copied name now exists, so the next free name takes the " (2)" suffix.
    ASSERT_EQ(file_operation(FileOp::Copy, {src + QStringLiteral("/a.txt")}, src, same), kFileOpOk);
    EXPECT_EQ(read_all(src + QStringLiteral("/a - 副本.txt")), QByteArray("alpha"));
    EXPECT_EQ(read_all(src + QStringLiteral("/a - 副本 (2).txt")), QByteArray("alpha"));
    EXPECT_EQ(read_all(src + QStringLiteral("/folder - 副本/deeper/c.txt")), QByteArray("gamma"));
    // Moving an item into the folder it is already in succeeds and leaves it as it was.
    ASSERT_EQ(file_operation(FileOp::Move, {src + QStringLiteral("/a.txt")}, src, same), kFileOpOk);
    EXPECT_EQ(read_all(src + QStringLiteral("/a.txt")), QByteArray("alpha"));
}

TEST_F(FileOps, DeleteAsksFirstAndRemovesLinksNotWhatTheyPointAt)
{
    // A link inside folder pointing at dst; deleting src must not reach dst's content through it.
    ASSERT_TRUE(QFile::link(dst, src + QStringLiteral("/folder/link")));
    ASSERT_TRUE(write_all(dst + QStringLiteral("/precious.txt"), "p"));
    ScriptedUi no;
    no.delete_answer = false;
    // Three sources and the answer no: cancelled, and the tree still holds all six entries plus
    // the link.
    EXPECT_EQ(file_operation(FileOp::Delete, sources(), QString(), no), kFileOpCancelled);
    EXPECT_EQ(no.asked, QStringList{QStringLiteral("delete 3 a.txt")});
    EXPECT_EQ(tree(src).size(), all.size() + 1);

    ScriptedUi yes;
    // The delete removes the link itself, so precious.txt in dst survives.
    EXPECT_EQ(file_operation(FileOp::Delete, sources(), QString(), yes), kFileOpOk);
    EXPECT_TRUE(tree(src).isEmpty());
    EXPECT_EQ(read_all(dst + QStringLiteral("/precious.txt")), QByteArray("p"));

    // A source that vanished before the operation: failure, the others untouched.
    ASSERT_TRUE(write_all(src + QStringLiteral("/x.txt"), "x"));
    ScriptedUi gone;
    // The missing source comes first; the operation fails, and x.txt's source is still in place
    // afterwards.
    EXPECT_EQ(file_operation(FileOp::Copy, {src + QStringLiteral("/missing.txt"), src + QStringLiteral("/x.txt")}, dst, gone),
              kFileOpFailed);
    EXPECT_EQ(read_all(src + QStringLiteral("/x.txt")), QByteArray("x"));
}

TEST_F(FileOps, NamesWithSpacesQuotesDashesAndLineBreaksSurvive)
{
    // A leading dash, both quote kinds and a line break; each file's content is its own name, so a
    // mixed-up or split name shows as wrong content.
    const QStringList odd = {QStringLiteral("-rf a"), QStringLiteral("say \"hi\" 'x'.txt"), QStringLiteral("two\nlines")};
    QStringList paths;
    for (const QString& n : odd) {
        ASSERT_TRUE(write_all(src + QLatin1Char('/') + n, n.toUtf8()));
        paths << src + QLatin1Char('/') + n;
    }
    ScriptedUi ui;
    ASSERT_EQ(file_operation(FileOp::Move, paths, dst, ui), kFileOpOk);
    for (const QString& n : odd)
        EXPECT_EQ(read_all(dst + QLatin1Char('/') + n), n.toUtf8());
}

// ---- the window's commands -------------------------------------------------------------

TEST_F(FileOps, CopyCutPasteAndDeleteFromTheWindow)
{
    write(QStringLiteral("one.txt"), "1");
    write(QStringLiteral("two.txt"), "2");
    QDir().mkpath(file(QStringLiteral("sub")));
    QDir().mkpath(tmp.file(QStringLiteral("other")));
    open();
    // With nothing copied yet, paste is disabled.
    EXPECT_FALSE(enabled("ToolButton10"));
    select({QStringLiteral("one.txt"), QStringLiteral("two.txt")});
    press("ToolButton6");
    // The clipboard holds full paths in selection order.
    EXPECT_EQ(files->clip_files(), (QStringList{file(QStringLiteral("one.txt")), file(QStringLiteral("two.txt"))}));
    ASSERT_TRUE(enabled("ToolButton10") && enabled("N26") && enabled("N31"));

    // Pasted with one folder selected: into that folder; pasted again elsewhere.
    select({QStringLiteral("sub")});
    // With only a folder selected, paste puts the files into that folder instead of the current
    // one.
    press("ToolButton10");
    EXPECT_EQ(read_all(file(QStringLiteral("sub/two.txt"))), QByteArray("2"));
    go(tmp.file(QStringLiteral("other")));
    press("ToolButton10");
    EXPECT_EQ(read_all(tmp.file(QStringLiteral("other/one.txt"))), QByteArray("1"));
    // After a copy, paste stays available for further pastes.
    EXPECT_TRUE(enabled("ToolButton10"));

    // Cut and paste: moved, and nothing left to paste.
    go(folder);
    select({QStringLiteral("one.txt")});
    QTest::keyClick(w->file_list(), Qt::Key_X, Qt::ControlModifier);
    go(tmp.file(QStringLiteral("other/")));
    // other/one.txt exists from the paste above, so the overwrite question comes and is answered
    // yes.
    prompt.answers = {true};  // replace the earlier copy
    QTest::keyClick(w->file_list(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("one.txt"))));
    // After a cut is pasted, the clipboard is emptied and paste is disabled again.
    EXPECT_FALSE(enabled("ToolButton10"));
    EXPECT_TRUE(files->clip_files().isEmpty());

    // Delete: declined keeps the file, accepted removes it.
    go(folder);
    // Two rows remain, two.txt and sub, once the list has caught up with the move.
    ASSERT_TRUE(wait_rows(2));
    select({QStringLiteral("two.txt")});
    prompt.answers = {false};
    press("ToolButton12");
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("two.txt"))));
    select({QStringLiteral("two.txt")});
    prompt.answers = {true};
    // Ctrl+Shift+D deletes the selection like the toolbar button does.
    QTest::keyClick(w->file_list(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("two.txt"))));
    // The delete must not have shown the failure message.
    EXPECT_FALSE(prompt.shown.contains(QString::fromUtf8(kFileOpFailedText)));
}

TEST_F(FileOps, FailedPasteSaysSoAndNewFolderTakesTheNextFreeName)
{
    write(QStringLiteral("gone.txt"), "g");
    QDir().mkpath(file(QStringLiteral("新建文件夹")));
    // The base name is taken by a folder and the "-1" name by a file, so the new folder gets "-2":
    // a file blocks a name just as a folder does.
    write(QStringLiteral("新建文件夹-1"), "a file of that name");
    open();
    EXPECT_TRUE(enabled("N35"));
    EXPECT_TRUE(enabled("N34"));
    trigger("N35");
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("新建文件夹-2"))).isDir());

    select({QStringLiteral("gone.txt")});
    press("ToolButton6");
    // The file is removed after it is copied to the clipboard, so the paste has nothing to copy
    // and must report failure.
    QFile::remove(file(QStringLiteral("gone.txt")));
    go(tmp.path());
    press("ToolButton10");
    EXPECT_TRUE(prompt.shown.contains(QString::fromUtf8(kFileOpFailedText)));
}

// ---- transforms -------------------------------------------------------------

struct DepthCase {
    const char* name;
    PixelFormat format;
};

TEST_F(FileOps, TransformsTurnAndMirrorEveryDepth)
{
    // 5 x 3 pictures; after each transform the corner pixels must have moved
    // where the transform sends them.
    const DepthCase cases[] = {{"one.bmp", PixelFormat::Bit1},
                               {"eight.bmp", PixelFormat::Bit8},
                               {"true.bmp", PixelFormat::Bit24},
                               {"alpha.tga", PixelFormat::Bit32}};
    RecordingPrompt quiet;
    for (const DepthCase& c : cases) {
        const QString path = tmp.file(QString::fromLatin1(c.name));
        // Each picture is 5 by 3 in the case's pixel format.
        const Bitmap pic = test::pattern(5, 3, c.format);
        QByteArray bytes;
        // Names ending in .tga are written as run-length TGA, all others as BMP.
        if (QString::fromLatin1(c.name).endsWith(QLatin1String(".tga")))
            ASSERT_TRUE(encode_tga_rle(pic, bytes));
        else
            ASSERT_TRUE(encode_bmp(pic, bytes));
        ASSERT_TRUE(write_all(path, bytes));
        const Bitmap before = load_preview(path).bitmap;
        ASSERT_FALSE(before.empty()) << c.name;
        auto colour = [](const Bitmap& b, int x, int y) { return b.pixel(x, y); };

        // Positions are cumulative because the steps transform the same file in turn. RotateCw
        // turns 5x3 into 3x5: (0,0) goes to (2,0) and (4,2) to (0,4). RotateCcw turns it back, so
        // the corners return to (0,0) and (4,2). FlipH then sends them to (4,0) and (0,2), and
        // FlipV after that to (4,2) and (0,0).
        struct Step {
            Transform t;
            int w, h;
            // Where the source's (0, 0) and (4, 2) land.
            int x0, y0, x1, y1;
        };
        // Applied one after another to the same file.
        const Step steps[] = {{Transform::RotateCw, 3, 5, 2, 0, 0, 4},
                              {Transform::RotateCcw, 5, 3, 0, 0, 4, 2},
                              {Transform::FlipH, 5, 3, 4, 0, 0, 2},
                              {Transform::FlipV, 5, 3, 4, 2, 0, 0}};
        for (const Step& s : steps) {
            ASSERT_TRUE(transform_file(path, s.t, SaveOptions{}, QString::fromLatin1(kConvExts), quiet).ok()) << c.name;
            const Bitmap after = load_preview(path).bitmap;
            ASSERT_EQ(after.width(), s.w) << c.name;
            ASSERT_EQ(after.height(), s.h) << c.name;
            EXPECT_EQ(colour(after, s.x0, s.y0), colour(before, 0, 0)) << c.name << " " << int(s.t);
            EXPECT_EQ(colour(after, s.x1, s.y1), colour(before, 4, 2)) << c.name << " " << int(s.t);
        }
        // Turned back and flipped twice each way: the picture is as it was.
        transform_file(path, Transform::FlipH, SaveOptions{}, QString::fromLatin1(kConvExts), quiet);
        // After the four steps the picture is mirrored both ways; one more flip each way restores
        // it, so every pixel and the pixel format must match the original. These two calls'
        // results are not checked.
        transform_file(path, Transform::FlipV, SaveOptions{}, QString::fromLatin1(kConvExts), quiet);
        const Bitmap back = load_preview(path).bitmap;
        EXPECT_EQ(back.format(), before.format()) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(back.pixel(x, y), before.pixel(x, y)) << c.name << " " << x << "," << y;
    }
    // No transform may have shown a message.
    EXPECT_TRUE(quiet.shown.isEmpty()) << quiet.shown.join('\n').toStdString();
}

// Three 6 by 4 frames of different colours, with delays 20, 21 and 22.
QByteArray three_frame_gif()
{
    GifWriter gif(GifPalette::Adaptive);
    for (int i = 0; i < 3; ++i) {
        Bitmap f = Bitmap::make(6, 4, PixelFormat::Bit24);
        // The red channel is 0, 80 and 160, so the three frames differ.
        f.fill(Rgb{std::uint8_t(80 * i), 0, 255});
        add_gif_frame(gif, f, 20 + i);
    }
    QByteArray bytes;
    gif.encode(bytes);
    return bytes;
}

// A photo-like JPEG of that size.
QByteArray jpeg(int width, int height)
{
    QByteArray b;
    // Encoded at quality 90.
    encode_jpeg(test::photo_like(width, height), 90, b);
    return b;
}

TEST_F(FileOps, BatchTransformFromTheWindowRewritesPicturesAndAnimations)
{
    write(QStringLiteral("a.jpg"), jpeg(64, 48));
    write(QStringLiteral("anim.gif"), three_frame_gif());
    write(QStringLiteral("notes.txt"), "not a picture");
    open();
    select({QStringLiteral("a.jpg")});
    // The turn button is enabled for one selected picture.
    ASSERT_TRUE(enabled("ToolButton4"));
    select({QStringLiteral("a.jpg"), QStringLiteral("anim.gif"), QStringLiteral("notes.txt")});
    // The same button with a mixed selection: the JPEG goes from 64 wide to 48, the GIF's screen
    // from 6 by 4 to 4 by 6, and each frame's count, delay and the loop count are kept.
    press("ToolButton4");
    EXPECT_EQ(load_preview(file(QStringLiteral("a.jpg"))).bitmap.width(), 48);
    const GifReadResult anim = read_gif_animation(read_all(file(QStringLiteral("anim.gif"))));
    ASSERT_TRUE(anim.ok());
    EXPECT_EQ(anim.animation.frames.size(), 3u);
    EXPECT_EQ(anim.animation.screen_width, 4);
    EXPECT_EQ(anim.animation.screen_height, 6);
    EXPECT_EQ(anim.animation.loop_count, std::optional<int>(0));
    EXPECT_EQ(anim.animation.frames[1].control.delay, 21);
    // The text file is passed over untouched and without a message.
    EXPECT_EQ(read_all(file(QStringLiteral("notes.txt"))), QByteArray("not a picture"));
    EXPECT_TRUE(selected_names().isEmpty());  // each item deselected as it is done
    EXPECT_FALSE(files->progress_panel()->isVisible());
    EXPECT_TRUE(w->file_list()->isEnabled());
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    // One picture: the preview and the status bar show the turned picture.
    select({QStringLiteral("a.jpg")});
    // After these two presses the preview and the status bar both report the picture as 64 by 48.
    press("ToolButton11");
    press("ToolButton14");
    EXPECT_EQ(w->state().view_bmp.width(), 64);
    EXPECT_TRUE(w->panel_text(0).contains(QStringLiteral("64 x 48")));
}

TEST_F(FileOps, PictureWhoseNameIsNoUtf8IsListedSortedAndTurnedFromTheWindow)
{
    write(QStringLiteral("apple.jpg"), jpeg(8, 8));
    write(QStringLiteral("dog.jpg"), jpeg(8, 8));
    write(QStringLiteral("zoo.txt"), "z");
    QDir().mkpath(file(QStringLiteral("album")));
    // Qt's own directory reading skips this name.
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9.jpg";
    const QByteArray picture = jpeg(64, 48);
    // Written through ::open because the name holds a byte Qt cannot spell.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, picture.constData(), std::size_t(picture.size())), picture.size());
    ::close(fd);
    open();

    // On screen the byte appears as U+FFFD.
    const QString shown = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".jpg");
    // Folders first, then files by name; the odd name sorts between apple.jpg and dog.jpg.
    const QStringList sorted{QStringLiteral("album"), QStringLiteral("apple.jpg"), shown, QStringLiteral("dog.jpg"),
                             QStringLiteral("zoo.txt")};
    EXPECT_EQ(names(), sorted);
    // Descending reverses the whole list, so the folder ends up last.
    w->file_list()->sortByColumn(FileListModel::NameColumn, Qt::DescendingOrder);
    QStringList reversed = sorted;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(names(), reversed);
    w->file_list()->sortByColumn(FileListModel::NameColumn, Qt::AscendingOrder);
    ASSERT_EQ(names(), sorted);

    // Its row reads like the others: name on screen, size, type, date.
    FileListModel* m = w->list_model();
    // The row is found by its screen name, but its model path below is the byte-exact one.
    const QModelIndex row = w->row_index(row_of(shown));
    EXPECT_EQ(m->data(row).toString(), shown);
    // The size column formats the file's byte count like any other row.
    EXPECT_EQ(m->data(row.siblingAtColumn(FileListModel::SizeColumn)).toString(), size_text_kb(picture.size()));
    EXPECT_EQ(m->data(row.siblingAtColumn(FileListModel::TypeColumn)).toString(),
              m->data(w->row_index(row_of(QStringLiteral("apple.jpg"))).siblingAtColumn(FileListModel::TypeColumn)).toString());
    EXPECT_FALSE(m->data(row.siblingAtColumn(FileListModel::DateColumn)).toString().isEmpty());
    // path_of gives the path that names the file on disk, and index() maps that path back to the
    // same row.
    EXPECT_EQ(m->path_of(row), path_from_native(raw));
    EXPECT_EQ(m->index(path_from_native(raw)), row);

    // Selected, it is previewed; the one-click rotation turns the file itself.
    select({shown});
    EXPECT_TRUE(w->state().pic_loaded);
    EXPECT_EQ(w->state().view_bmp.width(), 64);
    EXPECT_EQ(w->selected_paths(), QStringList{path_from_native(raw)});
    // The turn works on the byte-named file, so the reloaded picture is 48 by 64.
    press("ToolButton4");
    const Bitmap turned = load_preview(path_from_native(raw)).bitmap;
    EXPECT_EQ(turned.width(), 48);
    EXPECT_EQ(turned.height(), 64);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // The turn does not change the list's order.
    EXPECT_EQ(names(), sorted);

    // The list follows the disk for such names too.
    ASSERT_EQ(::unlink(raw.constData()), 0);  // also a name the clean-up of the folder cannot spell
    // After the unlink, four rows remain: album, apple.jpg, dog.jpg and zoo.txt.
    ASSERT_TRUE(wait_rows(4)) << names().join(' ').toStdString();
    EXPECT_EQ(row_of(shown), -1);
}

// Writes `bytes` to the file of that exact byte name.
void write_raw(const QByteArray& name, const QByteArray& bytes)
{
    // O_TRUNC replaces any earlier content. An ASSERT failing here returns only from this helper,
    // not from the calling test.
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(fd);
}

TEST_F(FileOps, FolderWhoseNameIsNoUtf8IsEnteredFollowedAndLeft)
{
    write(QStringLiteral("top.jpg"), jpeg(8, 8));
    // Qt can neither list nor read this folder.
    const QByteArray raw = QFile::encodeName(folder) + "/album\xe9";
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((raw + "/sub").constData(), 0755), 0);
    write_raw(raw + "/a.jpg", jpeg(40, 30));
    write_raw(raw + "/caf\xe9.jpg", jpeg(64, 48));
    // Its destructor removes the byte-named folder through std::filesystem. Since it is declared
    // right after the folder is filled, it runs even if a later assertion ends the test.
    struct Cleanup {  // names the temporary folder's clean-up cannot spell
        QByteArray path;
        ~Cleanup() { std::filesystem::remove_all(std::filesystem::path(path.toStdString())); }
    } cleanup{raw};
    open();

    const QString album = path_from_native(raw);
    const QString fffd(QChar::ReplacementCharacter);
    const QString odd_picture = QStringLiteral("caf") + fffd + QStringLiteral(".jpg");
    // Double-clicked in the list, it opens like any folder.
    QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
    const QRect r = w->file_list()->visualRect(w->row_index(row_of(QStringLiteral("album") + fffd)));
    // The first click selects the row, then the double click opens it.
    QTest::mouseClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(w->current_folder(), album);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    QCoreApplication::processEvents();
    // The folder sub comes first, then the files by name.
    const QStringList listed{QStringLiteral("sub"), QStringLiteral("a.jpg"), odd_picture};
    EXPECT_EQ(names(), listed);
    EXPECT_EQ(w->list_model()->path_of(w->row_index(row_of(QStringLiteral("a.jpg")))), album + QStringLiteral("/a.jpg"));
    EXPECT_EQ(w->list_model()->data(w->row_index(row_of(QStringLiteral("sub"))).siblingAtColumn(FileListModel::TypeColumn))
                  .toString(),
              QStringLiteral("文件夹"));
    // The tree cannot show it: nothing there is current, so a click on the folder above goes there.
    EXPECT_FALSE(w->folder_tree()->currentIndex().isValid());

    // Its pictures are previewed, named on the status bar and turned from the toolbar.
    select({odd_picture});
    EXPECT_TRUE(w->state().pic_loaded);
    EXPECT_EQ(w->state().view_bmp.width(), 64);
    // The status bar shows U+FFFD for each odd byte in both the folder's and the file's name.
    EXPECT_EQ(w->panel_text(1), QStringLiteral("路径：") + folder + QStringLiteral("/album") + fffd + QStringLiteral("/") + odd_picture);
    EXPECT_FALSE(has_escaped_bytes(w->panel_text(1)));
    select({QStringLiteral("a.jpg")});
    press("ToolButton4");
    // a.jpg was 40 by 30, so after the turn it is 30 wide.
    EXPECT_EQ(load_preview(album + QStringLiteral("/a.jpg")).bitmap.width(), 30);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    // The list follows the folder on disk; a new folder is made inside it.
    write_raw(raw + "/new.txt", "n");
    // The list grows to four rows when new.txt appears, returns to three when it is removed, and
    // grows to four again with the new folder.
    ASSERT_TRUE(wait_rows(4)) << names().join(' ').toStdString();
    ASSERT_EQ(::unlink((raw + "/new.txt").constData()), 0);
    ASSERT_TRUE(wait_rows(3)) << names().join(' ').toStdString();
    trigger("N35");
    EXPECT_TRUE(is_dir(album + QStringLiteral("/新建文件夹")));
    ASSERT_TRUE(wait_rows(4)) << names().join(' ').toStdString();

    // Files dropped on the list are copied in, and onto a folder row into that
    // folder; never over an entry of the same name.
    FileListModel* m = w->list_model();
    // Dropped with an invalid index, the file goes into the folder on show.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(file(QStringLiteral("top.jpg")))});
    EXPECT_TRUE(m->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    ASSERT_TRUE(m->canDropMimeData(&dropped, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_TRUE(m->dropMimeData(&dropped, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(load_preview(album + QStringLiteral("/top.jpg")).bitmap.width(), 8);
    // Five rows now: sub, a.jpg, the odd picture, the new folder and top.jpg.
    ASSERT_TRUE(wait_rows(5)) << names().join(' ').toStdString();
    const QModelIndex sub = w->row_index(row_of(QStringLiteral("sub")));
    EXPECT_TRUE(m->flags(sub) & Qt::ItemIsDropEnabled);
    QMimeData odd;
    // The URL is made from the byte-exact path, so the dropped name reaches the model with its odd
    // byte intact.
    odd.setUrls({QUrl::fromEncoded(file_uri(album + QStringLiteral("/caf") + QChar(0xDCE9) + QStringLiteral(".jpg")))});
    EXPECT_TRUE(m->dropMimeData(&odd, Qt::CopyAction, -1, -1, sub));
    EXPECT_EQ(load_preview(album + QStringLiteral("/sub/caf") + QChar(0xDCE9) + QStringLiteral(".jpg")).bitmap.width(), 64);
    // sub/top.jpg now exists with other content; the drop below must keep it and leave the source
    // in place. The drop's return value is not checked.
    write_raw(raw + "/sub/top.jpg", "already here");
    m->dropMimeData(&dropped, Qt::CopyAction, -1, -1, sub);
    QFile kept;
    ASSERT_TRUE(open_for_reading(kept, album + QStringLiteral("/sub/top.jpg")));
    EXPECT_EQ(kept.readAll(), QByteArray("already here"));
    EXPECT_TRUE(is_file(file(QStringLiteral("top.jpg"))));

    // Up goes back; the settings, which are text, keep the folder above it.
    w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(w->current_folder(), folder);
    go(album);
    EXPECT_EQ(w->row_count(), 5);
    // Destroying the window writes the settings; the path stored is the folder above the album.
    w.reset();
    EXPECT_EQ(SettingsStore(tmp.file(QStringLiteral("config/Lumtrex.ini"))).read_main().path, folder);
}

TEST_F(FileOps, StopEndsTheBatchAfterTheFileInHand)
{
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) {
        QByteArray b;
        encode_bmp(test::photo_like(6, 4), b);
        write(QString::fromLatin1(n), b);
    }
    open();
    select({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
    // The stop button is pressed while the first file is about to be done.
    QTimer::singleShot(0, w.get(), [this] {
        ASSERT_TRUE(files->progress_panel()->isVisible());
        files->progress_panel()->stop_button()->click();
    });
    press("ToolButton15");
    // a.bmp's top-left pixel now holds the original's (0,3), so a was transformed; b.bmp's is
    // unchanged, so b was not.
    EXPECT_EQ(load_preview(file(QStringLiteral("a.bmp"))).bitmap.pixel(0, 0), test::photo_like(6, 4).pixel(0, 3));
    EXPECT_EQ(load_preview(file(QStringLiteral("b.bmp"))).bitmap.pixel(0, 0), test::photo_like(6, 4).pixel(0, 0));
    // Items the batch did not finish stay selected, unlike a completed batch, which deselects each
    // item.
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")}));
    EXPECT_FALSE(files->progress_panel()->isVisible());
    EXPECT_TRUE(w->file_list()->isEnabled());
}

TEST_F(FileOps, TransparentPicturesArePreviewedOverTheBlackGround)
{
    // Left half fully transparent, right half opaque; the two sampled preview pixels fall on
    // either side of that boundary.
    Bitmap pic = Bitmap::make(20, 20, PixelFormat::Bit32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint8_t* p = pic.row(y) + 4 * x;
            p[0] = 0, p[1] = 0, p[2] = 255;       // red under the transparent part
            p[3] = x >= 10 ? 255 : 0;             // right half opaque
        }
    QByteArray png;
    ASSERT_TRUE(encode_png(pic, png));
    write(QStringLiteral("glass.png"), png);
    open();
    select({QStringLiteral("glass.png")});
    ASSERT_TRUE(w->state().pic_loaded);
    ASSERT_TRUE(w->preview()->compose(100, 100));
    EXPECT_EQ(w->state().paint_bmp.pixel(42, 50), (Rgb{0, 0, 0}));    // see-through: the ground
    EXPECT_EQ(w->state().paint_bmp.pixel(55, 50), (Rgb{255, 0, 0}));  // opaque: the picture
}

// ---- desktop background, GIF to frames, opening files -------------------------------------------------------------

// Puts stand-in programs first on PATH for the life of the object.
class StandIns {
public:
    // PATH and XDG_CURRENT_DESKTOP are saved here and restored in the destructor, so a test's
    // changes to either are undone when the object goes out of scope.
    explicit StandIns(const QString& dir) : dir_(dir), old_path_(qgetenv("PATH")), old_desktop_(qgetenv("XDG_CURRENT_DESKTOP"))
    {
        QDir().mkpath(dir);
        qputenv("PATH", dir.toLocal8Bit() + ':' + old_path_);
    }
    ~StandIns()
    {
        qputenv("PATH", old_path_);
        qputenv("XDG_CURRENT_DESKTOP", old_desktop_);
    }
    // A program that appends its arguments, one per line, to `log` and exits with `code`.
    void add(const QString& name, const QString& log, int code = 0) const
    {
        const QString path = dir_ + QLatin1Char('/') + name;
        // The script appends each argument on its own line to the log and exits with the given
        // code.
        write_all(path, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2\n")
                            .arg(log)
                            .arg(code)
                            .toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString dir_;
    QByteArray old_path_;
    QByteArray old_desktop_;
};

TEST_F(FileOps, WallpaperGoesThroughTheDesktopsOwnSetting)
{
    // A quote in the file name must not change the arguments handed to the desktop's tool.
    write(QStringLiteral("it's a pic.bmp"), [] {
        QByteArray b;
        encode_bmp(test::photo_like(8, 6), b);
        return b;
    }());
    StandIns tools(tmp.file(QStringLiteral("bin")));
    const QString log = tmp.file(QStringLiteral("gsettings.log"));
    tools.add(QStringLiteral("gsettings"), log);
    // A colon-separated list; the GNOME part is what selects gsettings here.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    open();
    select({QStringLiteral("it's a pic.bmp")});
    press("ToolButton8");
    // The picture is copied here as a BMP, and the desktop setting points at this copy, not at the
    // selected file.
    const QString bmp = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Lumtrex/tolvik.bmp");
    EXPECT_EQ(load_preview(bmp).bitmap.width(), 8);
    const QString uri = QUrl::fromLocalFile(bmp).toString(QUrl::FullyEncoded);
    EXPECT_EQ(QString::fromUtf8(read_all(log)),
              QStringLiteral("set\norg.gnome.desktop.background\npicture-uri\n%1\n"
                             "set\norg.gnome.desktop.background\npicture-uri-dark\n%1\n")
                  .arg(uri));
    EXPECT_TRUE(prompt.shown.isEmpty());

    // No desktop this program knows: the user is told.
    qputenv("XDG_CURRENT_DESKTOP", "SomethingElse");
    press("ToolButton8");
    // With an unknown desktop, only the no-desktop message is shown.
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kNoDesktopText)});
}

TEST_F(FileOps, WallpaperCallsOfEachDesktop)
{
    EXPECT_EQ(detect_desktop(QStringLiteral("XFCE"), QString()), Desktop::Xfce);
    EXPECT_EQ(detect_desktop(QString(), QStringLiteral("plasma")), Desktop::Plasma);
    EXPECT_EQ(detect_desktop(QStringLiteral("X-Cinnamon"), QString()), Desktop::Cinnamon);
    // Either string alone can decide the desktop; "i3" in both gives Unknown.
    EXPECT_EQ(detect_desktop(QStringLiteral("i3"), QStringLiteral("i3")), Desktop::Unknown);
    // A path with a leading dash and a space must arrive whole as the call's last argument.
    const QString f = QStringLiteral("/data/-x y.bmp");
    const auto xfce = wallpaper_calls(Desktop::Xfce, f,
                                      {QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
                                       QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/image-style")});
    ASSERT_EQ(xfce.size(), 1u);
    EXPECT_EQ(xfce[0].args.last(), f);
    // The first property path given is passed as the fourth argument.
    EXPECT_EQ(xfce[0].args.at(3), QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"));
    const auto plasma = wallpaper_calls(Desktop::Plasma, f);
    ASSERT_EQ(plasma.size(), 1u);
    EXPECT_EQ(plasma[0].program, QStringLiteral("plasma-apply-wallpaperimage"));
    EXPECT_TRUE(wallpaper_calls(Desktop::Unknown, f).empty());
}

TEST_F(FileOps, GifToFramesFromTheMenu)
{
    write(QStringLiteral("run.gif"), three_frame_gif());
    write(QStringLiteral("still.png"), "not really");
    open();
    select({QStringLiteral("run.gif")});
    trigger("GIF1");
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kGifFramesDoneText)});
    // The frames are written as 1.BMP to 3.BMP in a folder named after the GIF, each 6 pixels wide
    // like the source frames.
    for (const char* f : {"run序列/1.BMP", "run序列/2.BMP", "run序列/3.BMP"})
        EXPECT_EQ(load_preview(file(QString::fromUtf8(f))).bitmap.width(), 6) << f;
    EXPECT_FALSE(files->progress_panel()->isVisible());
    // The list shows run.gif, still.png and the new frames folder.
    ASSERT_TRUE(wait_rows(3));

    select({QStringLiteral("still.png")});
    prompt.shown.clear();
    trigger("GIF1");
    // value() gives an empty string if nothing was shown, so the check fails instead of reading
    // out of range.
    EXPECT_EQ(prompt.shown.value(prompt.shown.size() - 1), QString::fromUtf8(kGifFramesNotGifText));
}

TEST_F(FileOps, OpeningAFileNoProgramTakesSaysSo)
{
    write(QStringLiteral("data.xyz"), "?");
    StandIns tools(tmp.file(QStringLiteral("bin")));
    tools.add(QStringLiteral("xdg-open"), tmp.file(QStringLiteral("open.log")), 3);
    open();
    select({QStringLiteral("data.xyz")});
    prompt.shown.clear();
    const QRect r = w->file_list()->visualRect(w->row_index(row_of(QStringLiteral("data.xyz"))));
    QTest::mouseClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // Polls for up to 200 × 25 ms = 5 s, because the opener runs apart from the test.
    for (int i = 0; i < 200 && !prompt.shown.contains(QString::fromUtf8(kNoProgramText)); ++i)
        QTest::qWait(25);
    EXPECT_TRUE(prompt.shown.contains(QString::fromUtf8(kNoProgramText)));
    // The opener got the plain path as its only argument.
    EXPECT_EQ(QString::fromUtf8(read_all(tmp.file(QStringLiteral("open.log")))), file(QStringLiteral("data.xyz")) + '\n');
}

TEST_F(FileOps, AFileWhoseNameIsNoUtf8OpensByItsUri)
{
    // The opener gets the name's bytes percent-encoded; the row's screen name
    // (with U+FFFD) would name no file.
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9 1.xyz";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    StandIns tools(tmp.file(QStringLiteral("bin")));
    tools.add(QStringLiteral("xdg-open"), tmp.file(QStringLiteral("open.log")), 0);
    open();
    const QString shown = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(" 1.xyz");
    ASSERT_TRUE(names().contains(shown));
    const QRect r = w->file_list()->visualRect(w->row_index(row_of(shown)));
    QTest::mouseClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    const QString log = tmp.file(QStringLiteral("open.log"));
    for (int i = 0; i < 200 && read_all(log).isEmpty(); ++i)
        QTest::qWait(25);
    EXPECT_EQ(read_all(log), file_uri(path_from_native(raw)) + '\n');
    // In the URI the odd byte and the space are percent-encoded.
    EXPECT_TRUE(read_all(log).startsWith("file:///") && read_all(log).endsWith("/caf%E9%201.xyz\n")) << read_all(log).toStdString();
}

TEST_F(FileOps, FoldersComeFirstInNaturalOrderWithTheirTypeName)
{
    // The program's language decides the order of names, as at start.
    const QLocale before;
    // The default locale decides the name order here; the previous one is restored at the end.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const char* n : {"img10.jpg", "img2.jpg", "Img1.jpg", "张.txt", "李.txt"})
        write(QString::fromUtf8(n), "x");
    QDir().mkpath(file(QStringLiteral("zeta")));
    QDir().mkpath(file(QStringLiteral(".hidden")));
    open();
    const QStringList n = names();
    // Five files and two folders; .hidden is listed.
    ASSERT_EQ(n.size(), 7);
    // Both folders occupy the first two places, ahead of every file.
    EXPECT_TRUE(n.indexOf(QStringLiteral("zeta")) < 2 && n.indexOf(QStringLiteral(".hidden")) < 2) << n.join(' ').toStdString();
    // Names compare without regard to case, and digit runs compare by value, so img2 comes before
    // img10.
    EXPECT_LT(n.indexOf(QStringLiteral("Img1.jpg")), n.indexOf(QStringLiteral("img2.jpg")));
    EXPECT_LT(n.indexOf(QStringLiteral("img2.jpg")), n.indexOf(QStringLiteral("img10.jpg")));
    EXPECT_LT(n.indexOf(QStringLiteral("李.txt")), n.indexOf(QStringLiteral("张.txt")));  // li before zhang
    const QModelIndex dir = w->row_index(row_of(QStringLiteral("zeta")));
    EXPECT_EQ(w->list_model()->data(dir.siblingAtColumn(FileListModel::TypeColumn)).toString(), QStringLiteral("文件夹"));
    // The tree lists the hidden folder as the list does.
    auto* tree_model = qobject_cast<QFileSystemModel*>(w->folder_tree()->model());
    // The folder tree's model includes hidden folders, as the list does.
    EXPECT_TRUE(tree_model->filter() & QDir::Hidden);
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace lumtrex
