// The renamer's core: templates and sequences, the plan with its clashes and
// unsafe names, renames that never replace, the journal and its undo.
#include "tests/support/test_support.h"
#include "tools/rename/no_replace.h"
#include "tools/rename/rename_plan.h"
#include "tools/rename/rename_run.h"
#include "tools/rename/rename_template.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex::rename {
namespace {

// Turns C strings into raw byte names, the form new_names works on.
std::vector<QByteArray> bytes(std::initializer_list<const char*> names)
{
    std::vector<QByteArray> out;
    for (const char* n : names)
        out.emplace_back(n);
    return out;
}

// Builds options with the defaults most cases share: extension kept as *, sequence from 0 by 1,
// numbers, no case change.
RenameOptions opts(const QString& name, const QString& ext = QStringLiteral("*"), std::int64_t start = 0,
                   std::int64_t step = 1, SeqKind kind = SeqKind::Number, CaseConv conv = CaseConv::None)
{
    RenameOptions o;
    o.name_template = name;
    o.ext_template = ext;
    o.start = start;
    o.step = step;
    o.kind = kind;
    o.case_conv = conv;
    return o;
}

class RenamePlan : public ::testing::Test {
protected:
    test::TempDir tmp;
    // The temp path in file-system bytes, joined with raw names by the helpers below.
    QByteArray dir = QFile::encodeName(tmp.path());

    // Raw file calls: names that are not valid UTF-8 must keep their bytes.
    void make(const QByteArray& name, const QByteArray& content)
    {
        // O_TRUNC lets a name be written again within a test, and the short-write check stops the
        // helper if content is cut off.
        const int fd = ::open(join(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
        ::close(fd);
    }
    // Reads at most 256 bytes, enough for the short contents used here, and returns "<missing>"
    // when the file cannot be opened, so a missing file compares unequal to any content.
    QByteArray content(const QByteArray& name) const
    {
        const int fd = ::open(join(dir, name).constData(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ::close(fd);
        return QByteArray(buf, int(n));
    }
    bool exists(const QByteArray& name) const
    {
        struct stat st;
        // lstat counts a name as present even if it is a link whose target is gone.
        return ::lstat(join(dir, name).constData(), &st) == 0;
    }
    // Names are decoded as the list view would show them, then resolved back to entries in the
    // temp dir; the journal test checks that an invalid UTF-8 name keeps its raw bytes.
    std::vector<Entry> entries(std::initializer_list<const char*> names) const
    {
        QStringList shown;
        for (const char* n : names)
            shown << QFile::decodeName(n);
        return resolve_entries(tmp.path(), shown);
    }
    QString journals() const { return tmp.file(QStringLiteral("journal")); }
};

TEST_F(RenamePlan, WorkedExamples)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> old_names;
        RenameOptions opt;
        std::vector<QByteArray> expected;
    } cases[] = {
        {"photo### over three kinds", bytes({"a.jpg", "b.png", "c"}), opts(QStringLiteral("photo###")),
         bytes({"photo000.jpg", "photo001.png", "photo002"})},
        {"numbers wider than the run", bytes({"a", "b", "c"}), opts(QStringLiteral("#"), QStringLiteral("*"), 8),
         bytes({"8", "9", "10"})},
        {"step 0", bytes({"a.jpg", "b.jpg"}), opts(QStringLiteral("#"), QStringLiteral("*"), 0, 0),
         bytes({"0.jpg", "0.jpg"})},
        {"empty extension template", bytes({"a.jpg", "b"}), opts(QStringLiteral("*#"), QString()), bytes({"a0", "b1"})},
        {"extension added", bytes({"c"}), opts(QStringLiteral("*#"), QStringLiteral("jpg")), bytes({"c0.jpg"})},
        {"last dot splits", bytes({"archive.tar.gz", ".profile"}), opts(QStringLiteral("[*]#"), QStringLiteral("<*>")),
         bytes({"[archive.tar]0.<gz>", "[]1.<profile>"})},
        {"runs share the value", bytes({"x"}), opts(QStringLiteral("##_##"), QStringLiteral("*"), 7), bytes({"07_07"})},
        {"padding before the minus", bytes({"x"}), opts(QStringLiteral("###"), QString(), -1), bytes({"0-1"})},
        {"upper case, Chinese kept", bytes({"照片a.jpg", "b照.Png"}),
         opts(QStringLiteral("*#"), QStringLiteral("*"), 0, 1, SeqKind::Number, CaseConv::AllUpper),
         bytes({"照片A0.JPG", "B照1.PNG"})},
        {"extension lower only", bytes({"Ab.JPG"}),
         opts(QStringLiteral("*"), QStringLiteral("*"), 0, 1, SeqKind::Number, CaseConv::ExtLower), bytes({"Ab.jpg"})},
        {"name upper only", bytes({"ab.jpg"}),
         opts(QStringLiteral("*"), QStringLiteral("*"), 0, 1, SeqKind::Number, CaseConv::NameUpper), bytes({"AB.jpg"})},
        {"letters from z", bytes({"a", "b"}), opts(QStringLiteral("##"), QString(), 25, 1, SeqKind::Letter),
         bytes({"AZ", "BA"})},
        {"invalid UTF-8 kept", bytes({"bad\xff.jpg"}), opts(QStringLiteral("*_#")), bytes({"bad\xff_0.jpg"})},
    };
    // In the name template a run of # is the sequence padded to the run's length and * is the old
    // name before its last dot; in the extension template * is the old extension, and an empty
    // extension template drops it. So start 8 over three files gives 8, 9, 10 as the number
    // outgrows one digit, .profile splits into an empty name and extension profile, and -1 in a
    // width-3 run becomes 0-1, padded before the minus.
    for (const Case& c : cases)
        EXPECT_EQ(new_names(c.old_names, c.opt), c.expected) << c.what;
}

TEST_F(RenamePlan, LetterSequenceCountsLikeAnOdometer)
{
    // Twenty-eight names with a two-letter run from 0: A acts as zero, so the run counts AA to AZ,
    // then carries to BA.
    std::vector<QByteArray> names(28, QByteArray("f"));
    const std::vector<QByteArray> got = new_names(names, opts(QStringLiteral("##"), QString(), 0, 1, SeqKind::Letter));
    EXPECT_EQ(got[0], "AA");
    EXPECT_EQ(got[1], "AB");
    EXPECT_EQ(got[25], "AZ");
    EXPECT_EQ(got[26], "BA");
    EXPECT_EQ(got[27], "BB");
}

TEST_F(RenamePlan, LettersBothWays)
{
    struct Case {
        std::int64_t value;
        const char* letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "BA"}, {27, "BB"}, {675, "ZZ"}, {676, "BAA"}};
    // y_abc writes the value in base 26 with A as zero and no leading A, so 26 is BA and 676 = 26
    // * 26 is BAA; y_123 reads it back.
    for (const Case& c : cases) {
        EXPECT_EQ(y_abc(c.value), QByteArray(c.letters));
        EXPECT_EQ(y_123(c.letters), c.value);
    }
    // A leading A adds nothing, so AB reads as 1 and the empty text as 0; lower case, digits and
    // values past 32 bits are refused, ZZZZZZZZ being 26^8 - 1, about 2.1e11.
    EXPECT_EQ(y_123("AB"), 1);
    EXPECT_EQ(y_123(""), 0);
    EXPECT_FALSE(y_123("a"));
    EXPECT_FALSE(y_123("A1"));
    EXPECT_FALSE(y_123("ZZZZZZZZ"));  // beyond 32 bits
    EXPECT_EQ(sequence_text(123, SeqKind::Number, 1), "123");
    // A letter sequence pads with A, its zero, so 1 at width 3 gives AAB.
    EXPECT_EQ(sequence_text(1, SeqKind::Letter, 3), "AAB");
}

TEST_F(RenamePlan, RefusesTemplatesThatKeepNames)
{
    struct Case {
        const char* name;
        const char* ext;
        bool accepted;
    } cases[] = {
        {"*_new", "jpg", false}, {"*_new", "*", true}, {"photo", "*", false}, {"#", "", true},
        {"*", "#", true},        {"*", "", false},     {"a#", "jpg", true},
    };
    // The cases fix which template pairs count as changing names: * with an empty extension, a
    // fixed name with *, and *_new with a fixed jpg are refused; each case with # is accepted, as
    // is *_new with the old extension.
    for (const Case& c : cases)
        EXPECT_EQ(templates_change_names(opts(QString::fromUtf8(c.name), QString::fromUtf8(c.ext))), c.accepted)
            << c.name << " / " << c.ext;
    EXPECT_EQ(unchanged_names_text(), QStringLiteral("文件名没有变动,可能会出现重名!"));
}


TEST_F(RenamePlan, NeverReplacesEitherWay)
{
    // Both methods must refuse any existing target, whether a file, a hard link to the same file,
    // or a folder, and leave every content in place.
    for (NoReplaceMethod m : {NoReplaceMethod::Auto, NoReplaceMethod::LinkUnlink}) {
        make("1.jpg", "one");
        make("2.jpg", "two");
        QString why;
        // The refusal must give a reason and leave both files' contents as they were.
        EXPECT_FALSE(rename_no_replace(join(dir, "1.jpg"), join(dir, "2.jpg"), &why, m));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(content("1.jpg"), "one");
        EXPECT_EQ(content("2.jpg"), "two");
        // Two names of one file (hard links) are two entries: still no replace.
        ASSERT_EQ(::link(join(dir, "2.jpg").constData(), join(dir, "2b.jpg").constData()), 0);
        EXPECT_FALSE(rename_no_replace(join(dir, "2.jpg"), join(dir, "2b.jpg"), &why, m));
        EXPECT_TRUE(exists("2.jpg") && exists("2b.jpg"));
        // Folders: not even an empty folder is replaced.
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("d1/inner")));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("d2")));
        // d1 holds inner and d2 is empty, and the rename is still refused, so d1/inner survives.
        EXPECT_FALSE(rename_no_replace(join(dir, "d1"), join(dir, "d2"), &why, m));
        EXPECT_TRUE(exists("d1/inner"));
        // Free names rename, files and folders alike.
        EXPECT_TRUE(rename_no_replace(join(dir, "1.jpg"), join(dir, "3.jpg"), &why, m)) << why.toStdString();
        EXPECT_TRUE(rename_no_replace(join(dir, "d1"), join(dir, "d3"), &why, m)) << why.toStdString();
        EXPECT_EQ(content("3.jpg"), "one");
        EXPECT_FALSE(exists("1.jpg"));
        EXPECT_TRUE(exists("d3/inner"));
        // The dir is emptied and recreated so the second method starts from the same files.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
    }
}

// 1.jpg and 2.jpg with "#" from 2: the first rename meets the existing 2.jpg
// and fails; going on, 2.jpg becomes 3.jpg; no content is lost.
TEST_F(RenamePlan, FirstTargetTakenFailsAndNothingIsLost)
{
    make("1.jpg", "one");
    make("2.jpg", "two");
    // Start 2 maps 1.jpg to 2.jpg, a name already on disk that no earlier row frees, and 2.jpg to
    // 3.jpg.
    std::vector<PlanRow> plan = build_plan(entries({"1.jpg", "2.jpg"}), opts(QStringLiteral("#"), QStringLiteral("*"), 2));
    ASSERT_EQ(plan[0].new_name, "2.jpg");
    ASSERT_EQ(plan[1].new_name, "3.jpg");
    EXPECT_EQ(mark_clashes(plan), 1);
    EXPECT_EQ(plan[0].clash, Clash::Existing);
    EXPECT_EQ(plan[1].clash, Clash::None);
    QStringList failed;
    // The callback is called for each failed row; returning true goes on with the rest.
    const RunReport rep = run_plan(plan, journals(), [&](const PlanRow& r, const QString&) {
        failed << QFile::decodeName(r.entry.name);
        return true;
    });
    EXPECT_EQ(failed, QStringList{QStringLiteral("1.jpg")});
    EXPECT_EQ(rep.renamed, 1);
    EXPECT_EQ(rep.failed, 1);
    EXPECT_EQ(content("1.jpg"), "one");
    EXPECT_EQ(content("3.jpg"), "two");
    EXPECT_FALSE(exists("2.jpg"));
}

TEST_F(RenamePlan, StepZeroSecondRowFailsAndNoStops)
{
    make("a.jpg", "A");
    make("b.jpg", "B");
    make("c.jpg", "C");
    std::vector<PlanRow> plan =
        build_plan(entries({"a.jpg", "b.jpg", "c.jpg"}), opts(QStringLiteral("#"), QStringLiteral("*"), 0, 0));
    EXPECT_EQ(mark_clashes(plan), 3);
    EXPECT_EQ(plan[1].clash, Clash::Duplicate);
    int asked = 0;
    const RunReport rep = run_plan(plan, QString(), [&](const PlanRow&, const QString&) {
        ++asked;
        return false;  // "No" stops at once
    });
    // Row 0 renames a.jpg to 0.jpg, row 1 fails on the now-taken name, and answering false stops
    // the run, so row 2 is never tried and c.jpg stays.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(rep.stopped);
    EXPECT_EQ(content("0.jpg"), "A");
    EXPECT_EQ(content("b.jpg"), "B");
    EXPECT_EQ(content("c.jpg"), "C");
}

// A name that an earlier row moves away is free for a later row.
TEST_F(RenamePlan, ChainsAreNoClash)
{
    make("b", "B");
    make("a", "A");
    std::vector<PlanRow> plan = build_plan(entries({"b", "a"}), opts(QStringLiteral("#"), QString(), 0));
    // The planned names are overwritten to form the chain b to c, then a to b.
    plan[0].new_name = "c";
    plan[1].new_name = "b";
    EXPECT_EQ(mark_clashes(plan), 0);
    EXPECT_EQ(run_plan(plan, QString(), {}).renamed, 2);
    EXPECT_EQ(content("c"), "B");
    EXPECT_EQ(content("b"), "A");
}

TEST_F(RenamePlan, UnsafeNamesAreRefusedNamingTheEntry)
{
    make("a.jpg", "A");
    // Most cases are verdicts on one entry: a slash, .., ., an empty name, and an over-long name
    // of 300 x plus the sequence and extension; NUL and newline in the template itself are
    // reported against the template with row -1.
    struct Case {
        QString name, ext;
        bool template_row;
    } cases[] = {
        {QStringLiteral("x/#"), QStringLiteral("*"), false},
        {QStringLiteral(".."), QString(), false},
        {QStringLiteral("."), QString(), false},
        {QString(), QString(), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("#"), QString(), true},
        {QStringLiteral("a\n#"), QString(), true},
        {QString(300, QLatin1Char('x')) + QStringLiteral("#"), QStringLiteral("*"), false},
    };
    for (const Case& c : cases) {
        const RenameOptions o = opts(c.name, c.ext);
        std::vector<PlanRow> plan = build_plan(entries({"a.jpg"}), o);
        const std::vector<UnsafeRow> bad = unsafe_rows(plan, o);
        ASSERT_FALSE(bad.empty()) << c.name.toStdString();
        if (c.template_row) {
            EXPECT_EQ(bad.front().row, -1);
            continue;
        }
        EXPECT_TRUE(bad.front().text.contains(QStringLiteral("a.jpg"))) << bad.front().text.toStdString();
        // The preview's mark is the same verdict with the same words, and a
        // run handed such a plan anyway renames nothing.
        EXPECT_EQ(mark_unsafe(plan), 1);
        EXPECT_EQ(plan[0].unsafe, bad.front().text);
        QString why;
        // The reason passed to the callback is the tail of the row's unsafe text, and the run
        // counts the row as failed and renames nothing.
        const RunReport rep = run_plan(plan, QString(), [&](const PlanRow&, const QString& w) {
            why = w;
            return true;
        });
        EXPECT_EQ(rep.renamed, 0);
        EXPECT_EQ(rep.failed, 1);
        EXPECT_TRUE(plan[0].unsafe.endsWith(why)) << why.toStdString();
        EXPECT_EQ(content("a.jpg"), "A");
    }
    // 250 x, the digit 0 and .jpg make a 255-byte name, which is accepted, while the 300 x case
    // above is refused.
    const RenameOptions fine = opts(QString(250, QLatin1Char('x')) + QStringLiteral("#"));
    std::vector<PlanRow> fine_plan = build_plan(entries({"a.jpg"}), fine);
    EXPECT_TRUE(unsafe_rows(fine_plan, fine).empty());
    EXPECT_EQ(mark_unsafe(fine_plan), 0);
    EXPECT_TRUE(fine_plan[0].unsafe.isEmpty());
}

TEST_F(RenamePlan, JournalUndoRestoresAndRefusesChangedEntries)
{
    make("a.jpg", "A");
    make("b\nline.jpg", "B");
    make("c\xff.jpg", "C");
    // Names with a newline and an invalid UTF-8 byte put the journal's escaping through a real
    // run.
    const std::vector<Entry> e = entries({"a.jpg", "b\nline.jpg", "c\xff.jpg"});
    ASSERT_EQ(e[2].name, QByteArray("c\xff.jpg"));
    // x# numbers from 0 in list order, so a.jpg, the newline name and the invalid name become
    // x0.jpg, x1.jpg and x2.jpg.
    const RunReport rep = run_plan(build_plan(e, opts(QStringLiteral("x#"))), journals(), {});
    ASSERT_EQ(rep.renamed, 3);
    ASSERT_FALSE(rep.journal.isEmpty());
    EXPECT_EQ(last_journal(journals()), rep.journal);
    EXPECT_EQ(content("x1.jpg"), "B");
    // x2.jpg is replaced by another file after the run.
    make("other", "new");
    // Putting another file under x2.jpg means undo finds something other than the entry it renamed
    // there.
    ASSERT_EQ(::rename(join(dir, "other").constData(), join(dir, "x2.jpg").constData()), 0);

    const UndoReport undo = undo_journal(rep.journal);
    // Undo restores the two untouched entries, refuses x2.jpg with a message naming it and leaves
    // the new file's content, so the invalid name is not restored.
    EXPECT_EQ(undo.restored, 2);
    ASSERT_EQ(undo.failures.size(), 1);
    EXPECT_TRUE(undo.failures[0].contains(QStringLiteral("x2.jpg")));
    EXPECT_EQ(content("a.jpg"), "A");
    EXPECT_EQ(content("b\nline.jpg"), "B");
    EXPECT_EQ(content("x2.jpg"), "new");
    EXPECT_FALSE(exists("c\xff.jpg"));
    // Undone journals are not offered again.
    EXPECT_TRUE(last_journal(journals()).isEmpty());
}

TEST_F(RenamePlan, VanishedEntryFailsOthersGoOn)
{
    make("a.jpg", "A");
    make("b.jpg", "B");
    const std::vector<PlanRow> plan = build_plan(entries({"a.jpg", "b.jpg"}), opts(QStringLiteral("n#")));
    // a.jpg is removed after planning, so its row fails with a reason while the b.jpg row still
    // renames to n1.jpg.
    QFile::remove(QFile::decodeName(join(dir, "a.jpg")));
    QString reason;
    const RunReport rep = run_plan(plan, QString(), [&](const PlanRow&, const QString& why) {
        reason = why;
        return true;
    });
    EXPECT_EQ(rep.failed, 1);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(content("n1.jpg"), "B");
}

TEST_F(RenamePlan, JournalEscapesRoundTrip)
{
    const QByteArray raw("/a\\b\tc\nd\re\xff");
    // Escaping removes tabs and newlines so each name stays within one journal field and line, and
    // unescaping returns the exact bytes, backslash and invalid byte included.
    EXPECT_FALSE(journal_escape(raw).contains('\t'));
    EXPECT_FALSE(journal_escape(raw).contains('\n'));
    EXPECT_EQ(journal_unescape(journal_escape(raw)), raw);
    // Display names show a newline as \n and an invalid byte as \x with its hex value, while valid
    // UTF-8 such as Chinese passes through unchanged.
    EXPECT_EQ(display_name("a\nb\xff.jpg"), QStringLiteral("a\\nb\\xff.jpg"));
    EXPECT_EQ(display_name("照片.jpg"), QStringLiteral("照片.jpg"));
}

}  // namespace
}  // namespace lumtrex::rename
