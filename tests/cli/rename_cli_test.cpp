// The rename command, run as a program: the plan printed, the no-replace rule,
// refusals before anything is renamed, and the journal's undo.
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

const QString kCli = QStringLiteral(LUMTREX_CLI);

class RenamePlan : public ::testing::Test {
protected:
    test::TempDir tmp;
    QString out, err;

    // Points the data folder into the temporary folder, so rename journals land there.
    void SetUp() override { qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("data")).toLocal8Bit()); }
    // The pictures live in the "f" subfolder, so names() sees them and not the data folder.
    QString file(const QString& name) const { return tmp.file(QStringLiteral("f/") + name); }
    void make(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(tmp.file(QStringLiteral("f")));
        ASSERT_TRUE(test::write_all(file(name), content));
    }
    // Sorted by name, so each expected list is written in sorted order.
    QStringList names() const { return QDir(tmp.file(QStringLiteral("f"))).entryList(QDir::Files, QDir::Name); }
    // Each call overwrites out and err, so a check reads only the latest run.
    int rename(const QStringList& args) { return test::run(kCli, QStringList{QStringLiteral("rename")} + args, &out, &err); }
};

TEST_F(RenamePlan, CliDryRunPrintsThePlanAndTouchesNothing)
{
    make(QStringLiteral("a.jpg"), "A");
    make(QStringLiteral("b.png"), "B");
    make(QStringLiteral("c"), "C");
    // "###" is a three-digit counter from 0 in steps of 1, giving 000, 001 and 002; each file
    // keeps its own extension, and "c" has none.
    ASSERT_EQ(rename({QStringLiteral("--name"), QStringLiteral("photo###"), QStringLiteral("--dry-run"),
                      file(QStringLiteral("a.jpg")), file(QStringLiteral("b.png")), file(QStringLiteral("c"))}),
              0)
        << err.toStdString();
    EXPECT_EQ(out, file(QStringLiteral("a.jpg")) + QStringLiteral(" → ") + file(QStringLiteral("photo000.jpg")) +
                       QLatin1Char('\n') + file(QStringLiteral("b.png")) + QStringLiteral(" → ") +
                       file(QStringLiteral("photo001.png")) + QLatin1Char('\n') + file(QStringLiteral("c")) +
                       QStringLiteral(" → ") + file(QStringLiteral("photo002")) + QLatin1Char('\n'));
    // The dry run renamed nothing.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c")}));
    // A taken new name shows in the dry run and fails it.
    EXPECT_EQ(rename({QStringLiteral("--name"), QStringLiteral("#"), QStringLiteral("--step"), QStringLiteral("0"),
                      QStringLiteral("--dry-run"), file(QStringLiteral("a.jpg")), file(QStringLiteral("b.png"))}),
              0);
    // With --step 0 every file gets number 0: 0.jpg and 0.png still differ, so the run above
    // passes, but with --ext empty both would become "0", and the clash makes this dry run exit 1.
    EXPECT_EQ(rename({QStringLiteral("--name"), QStringLiteral("#"), QStringLiteral("--ext"), QString(),
                      QStringLiteral("--step"), QStringLiteral("0"), QStringLiteral("--dry-run"),
                      file(QStringLiteral("a.jpg")), file(QStringLiteral("b.png"))}),
              1);
}

TEST_F(RenamePlan, CliTakenNameFailsThatEntryAndUndoPutsNamesBack)
{
    make(QStringLiteral("1.jpg"), "one");
    make(QStringLiteral("2.jpg"), "two");
    // 1.jpg would become 2.jpg, which still exists, so that entry fails without replacing it;
    // 2.jpg then becomes 3.jpg; one failed entry makes the status 1.
    ASSERT_EQ(rename({QStringLiteral("--name"), QStringLiteral("#"), QStringLiteral("--start"), QStringLiteral("2"),
                      file(QStringLiteral("1.jpg")), file(QStringLiteral("2.jpg"))}),
              1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("3.jpg")}));
    // File contents confirm which file holds which name after the partial run.
    EXPECT_EQ(test::read_all(file(QStringLiteral("1.jpg"))), "one");
    EXPECT_EQ(test::read_all(file(QStringLiteral("3.jpg"))), "two");
    // The journal path follows this label on standard error.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("改名记录：(.*)\n")).match(err);
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    // Undo moves 3.jpg back to 2.jpg; 1.jpg was never renamed.
    ASSERT_EQ(rename({QStringLiteral("--undo"), m.captured(1)}), 0) << err.toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    EXPECT_EQ(test::read_all(file(QStringLiteral("2.jpg"))), "two");
}

TEST_F(RenamePlan, CliRefusalsRenameNothing)
{
    make(QStringLiteral("a.jpg"), "A");
    // Refused settings: this --name/--ext pair, a slash in the name, a 301-character name, a start
    // that is not a number, and an unknown case.
    const QStringList refused[] = {
        {QStringLiteral("--name"), QStringLiteral("*_new"), QStringLiteral("--ext"), QStringLiteral("jpg")},
        {QStringLiteral("--name"), QStringLiteral("x/#")},
        {QStringLiteral("--name"), QString(300, QLatin1Char('x')) + QStringLiteral("#")},
        {QStringLiteral("--name"), QStringLiteral("#"), QStringLiteral("--start"), QStringLiteral("many")},
        {QStringLiteral("--name"), QStringLiteral("#"), QStringLiteral("--case"), QStringLiteral("title")},
    };
    // Each refusal must exit non-zero, say why, and leave a.jpg in place.
    for (const QStringList& args : refused) {
        EXPECT_NE(rename(args + QStringList{file(QStringLiteral("a.jpg"))}), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_EQ(names(), QStringList{QStringLiteral("a.jpg")});
    }
    // The first set is refused with status 2 in particular.
    EXPECT_EQ(rename({QStringLiteral("--name"), QStringLiteral("*_new"), QStringLiteral("--ext"), QStringLiteral("jpg"),
                      file(QStringLiteral("a.jpg"))}),
              2);  // a refusal of the settings, before anything is touched
    EXPECT_TRUE(err.contains(QStringLiteral("文件名没有变动,可能会出现重名!")));
    // Letters, case conversion.
    ASSERT_EQ(rename({QStringLiteral("--name"), QStringLiteral("*##"), QStringLiteral("--letters"),
                      QStringLiteral("--start"), QStringLiteral("z"), QStringLiteral("--case"), QStringLiteral("upper"),
                      file(QStringLiteral("a.jpg"))}),
              0)
        << err.toStdString();
    // "*" keeps "a"; "##" in letters starting at z gives "az", padded as digits pad with 0; upper
    // case then applies to the name and the extension alike: a + az, then .jpg, becomes AAZ.JPG.
    EXPECT_EQ(names(), QStringList{QStringLiteral("AAZ.JPG")});
}

}  // namespace
}  // namespace lumtrex
