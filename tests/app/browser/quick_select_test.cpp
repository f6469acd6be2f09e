// Quick selection: the rules on list texts, the three dialogs, and the listing export.
#include "app/dialogs/name_dialog.h"
#include "app/dialogs/size_dialog.h"
#include "app/dialogs/time_dialog.h"
#include "tests/app/window_fixture.h"
#include "tools/select/quick_select.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace lumtrex {
namespace {

class QuickSelect : public test::WindowFixture {
protected:
    // Fills the file with kb × 1024 bytes of 'k', so the list shows a whole number of KB; for
    // example, 90 gives 92160 bytes and a "90KB" row.
    void write_kb(const char* name, int kb) { write(QString::fromUtf8(name), QByteArray(kb * 1024, 'k')); }
    // Runs `fill` on the dialog once it is shown modally, then presses "确  定".
    template <typename Dialog>
    void answer(Dialog* dialog, std::function<void(Dialog*)> fill, int presses = 1)
    {
        // A zero-delay shot runs once control returns to an event loop, which here is the dialog's
        // modal loop started by the following trigger call; that call does not return until the
        // dialog closes.
        QTimer::singleShot(0, dialog, [=] {
            fill(dialog);
            for (int i = 0; i < presses; ++i)
                dialog->template findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            // When the dialog refuses the input and stays up, rejecting it ends the modal loop so
            // the test cannot hang.
            if (dialog->isVisible())
                dialog->reject();
        });
    }
};

// Every entry gets the same type text, which is why rows_same_type below matches all four rows.
ListEntry entry(const char* name, const char* size, const char* date = "2024-05-13 10:20")
{
    return {QString::fromUtf8(name), QString::fromUtf8(size), QStringLiteral("JPEG 图像"), QString::fromUtf8(date)};
}

TEST_F(QuickSelect, SimilarSizeKeepsToTheToleranceOnEachSide)
{
    // The rows are indexed 0 to 6: "dir" has an empty size, and "big" uses a thousands separator
    // that must still read as 1100.
    const std::vector<ListEntry> list = {entry("89", "89KB"),   entry("90", "90KB"),   entry("100", "100KB"),
                                         entry("110", "110KB"), entry("111", "111KB"), entry("dir", ""),
                                         entry("big", "1,100KB")};
    struct Case {
        SizeSign sign;
        std::int64_t ref, tol;
        // The reference and tolerance are in KB; rows holds the indices expected to match.
        QList<int> rows;
    } cases[] = {
        {SizeSign::Both, 100, 10, {1, 2, 3}},
        {SizeSign::Plus, 100, 10, {2, 3}},
        {SizeSign::Minus, 100, 10, {1, 2}},
        {SizeSign::Both, 0, 0, {5}},  // folders count as 0KB
        {SizeSign::Plus, 1000, 100, {6}},
    };
    // Both bounds are inclusive: 100 ± 10 keeps 90 and 110 but not 89 or 111, Plus keeps only
    // 100–110, Minus keeps only 90–100, and 1000 + 100 reaches "1,100KB".
    for (const Case& c : cases)
        EXPECT_EQ(rows_similar_size(list, c.ref, c.tol, c.sign), c.rows) << c.ref << " " << c.tol;
    EXPECT_EQ(parse_tolerance(QStringLiteral("10")), std::optional<std::int64_t>(10));
    // Only whole numbers pass, and a number too large is refused like the text that is not a
    // number at all.
    for (const char* bad : {"", "1.5", "abc", "99999999999"})
        EXPECT_FALSE(parse_tolerance(QString::fromLatin1(bad))) << bad;
}

TEST_F(QuickSelect, SimilarTimeComparesTheChosenPrecision)
{
    const std::vector<ListEntry> list = {entry("a", "1KB", "2024-05-13 10:20"), entry("b", "1KB", "2024-05-13 23:59"),
                                         entry("c", "1KB", "2024-05-01 08:00"), entry("d", "1KB", "2023-05-13 10:20"),
                                         entry("e", "1KB", "")};
    // A date without seconds is padded with ":00".
    const QString ref = *normalised_date(list[0].date_text);
    EXPECT_EQ(ref, QStringLiteral("2024-05-13 10:20:00"));
    // The list of expected rows is indexed by the entries of kTimePrecision. The first two
    // prefixes only reach the month, so "c" still matches. The third reaches the day, and the rest
    // leave only "a". "d" differs in the year and "e" has no date, so neither ever matches.
    const QList<int> expected[6] = {{0, 1, 2}, {0, 1, 2}, {0, 1}, {0}, {0}, {0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows_similar_time(list, ref.left(kTimePrecision[i])), expected[i]) << kTimePrecision[i];
    // Single-digit month, day, hour and seconds fields are padded with a zero.
    EXPECT_EQ(normalised_date(QStringLiteral("2024-5-3 7:05:09")), QStringLiteral("2024-05-03 07:05:09"));
    EXPECT_FALSE(normalised_date(QStringLiteral("13/05/2024")));
    // A well-formed but impossible date is refused as firmly as a foreign format.
    EXPECT_FALSE(normalised_date(QStringLiteral("2024-02-30 10:00")));
}

TEST_F(QuickSelect, SimilarNameOddEvenAndSameType)
{
    const std::vector<ListEntry> list = {entry("IMG_0001.JPG", "1KB"), entry("img_0002.jpg", "1KB"),
                                         entry("DSC0001.JPG", "1KB"), entry("other.png", "1KB")};
    // With true, "img_0002.jpg" is left out, so letter case counts here.
    EXPECT_EQ(rows_similar_name(list, QStringLiteral("IMG_"), true), QList<int>{0});
    // With false, the text may sit anywhere in the name: "DSC0001.JPG" matches "0001".
    EXPECT_EQ(rows_similar_name(list, QStringLiteral("0001"), false), (QList<int>{0, 2}));
    // An empty pattern selects nothing, not everything.
    EXPECT_TRUE(rows_similar_name(list, QString(), false).isEmpty());
    // The flag picks rows by 0-based index: true gives the 1st, 3rd and 5th rows.
    EXPECT_EQ(rows_odd_even(5, true), (QList<int>{0, 2, 4}));
    EXPECT_EQ(rows_odd_even(5, false), (QList<int>{1, 3}));
    EXPECT_EQ(rows_same_type(list, QStringLiteral("JPEG 图像")), (QList<int>{0, 1, 2, 3}));
}

TEST_F(QuickSelect, ListingHasTitlesOneLinePerEntryAndTheClosingLine)
{
    // An empty list still gets the title line and the closing line, each ended by CR LF and
    // encoded as UTF-8.
    EXPECT_EQ(file_list_text({}), QStringLiteral("名称\t大小\t类型\t修改时间\r\n此列表文件由Fendrel提供！\r\n").toUtf8());
    // The newline and tab in the name turn into spaces, so the entry keeps to one line with four
    // tab-separated columns.
    const ListEntry odd{QStringLiteral("two\nlines\t.jpg"), QStringLiteral("1KB"), QStringLiteral("JPEG 图像"),
                        QStringLiteral("2024-05-13 10:20")};
    const QStringList lines = QString::fromUtf8(file_list_text({odd})).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);  // the last is the empty rest after the final CR LF
    EXPECT_EQ(lines[1], QStringLiteral("two lines .jpg\t1KB\tJPEG 图像\t2024-05-13 10:20"));
}


TEST_F(QuickSelect, SimilarSizeRefusesBadNumbersThenSelects)
{
    write_kb("k090.dat", 90);
    write_kb("k100.dat", 100);
    write_kb("k110.dat", 110);
    write_kb("k120.dat", 120);
    // The folder joins the list as a row counted as 0KB, which a 10KB tolerance around 100KB
    // leaves out.
    QDir().mkpath(file(QStringLiteral("afolder")));
    open();
    select({QStringLiteral("k100.dat")});
    ASSERT_TRUE(enabled("N20"));
    bool stayed_open = false;
    answer<SizeDialog>(quick->size_dialog(), [&](SizeDialog* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // With a reference of 100KB, the tolerance field starts at 0.
        EXPECT_EQ(edit->text(), QStringLiteral("0"));
        edit->setText(QStringLiteral("ten"));
        // The invalid text makes the dialog show kBadNumberText once and stay open, so the values
        // can be corrected before answer presses the button again.
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        stayed_open = d->isVisible();
        edit->setText(QStringLiteral("10"));
        // size_2 keeps only the larger side, which is why k090.dat stays unselected.
        d->findChild<QRadioButton*>(QStringLiteral("size_2"))->setChecked(true);
    });
    trigger("N22");
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kBadNumberText)});
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("k100.dat"), QStringLiteral("k110.dat")}));
}

TEST_F(QuickSelect, NameDialogStartsWithTheSelectedNameAndMatchesFromTheStart)
{
    for (const char* n : {"IMG_0001.JPG", "img_0002.jpg", "IMG_0003.JPG", "DSC0001.JPG"})
        write(QString::fromUtf8(n), "x");
    open();
    select({QStringLiteral("IMG_0001.JPG")});
    QString preset;
    answer<NameDialog>(quick->name_dialog(), [&](NameDialog* d) {
        preset = d->pattern();
        d->set_pattern(QStringLiteral("IMG_"));
    });
    // "img_0002.jpg" stays unselected, because the match is case-sensitive from the start of the
    // name.
    trigger("N9");
    EXPECT_EQ(preset, QStringLiteral("IMG_0001.JPG"));
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0003.JPG")}));

    answer<NameDialog>(quick->name_dialog(), [&](NameDialog* d) {
        EXPECT_TRUE(d->pattern().isEmpty());  // several were selected
        d->set_pattern(QStringLiteral("0001"));
        d->findChild<QRadioButton*>(QStringLiteral("name_2"))->setChecked(true);
    });
    trigger("N24");
    // The names come back in list order, so DSC0001.JPG comes first.
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("DSC0001.JPG"), QStringLiteral("IMG_0001.JPG")}));
}

TEST_F(QuickSelect, TimeTypeOddEvenAndTheDialogsPlace)
{
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.txt", "e.jpg"})
        write(QString::fromUtf8(n), "x");
    // "b" falls on the same day three hours later, "c" on the next day, and "d" matches "a"
    // exactly but is not a JPEG. "e" keeps its time of writing.
    const qint64 day = QDateTime(QDate(2024, 5, 13), QTime(10, 0)).toSecsSinceEpoch();
    test::set_mtime(file(QStringLiteral("a.jpg")), day);
    test::set_mtime(file(QStringLiteral("b.jpg")), day + 3 * 3600);
    test::set_mtime(file(QStringLiteral("c.jpg")), day + 86400);
    test::set_mtime(file(QStringLiteral("d.txt")), day);
    open();
    select({QStringLiteral("a.jpg")});
    QPoint shown_at;
    answer<TimeDialog>(quick->time_dialog(), [&](TimeDialog* d) { shown_at = d->pos(); });
    // The default precision compares whole days, regardless of file type.
    trigger("N23");
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("d.txt")}));
    // The list's menu never opened: the dialog sits at half the window's size.
    EXPECT_EQ(shown_at, QPoint(w->width() / 2, w->height() / 2));

    select({QStringLiteral("b.jpg")});
    trigger("N21");
    EXPECT_EQ(selected_names().size(), 4);  // every JPEG, the selection kept

    // The odd and even rows follow the listed order a–e and replace the earlier selection.
    trigger("N56");
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("e.jpg")}));
    trigger("N41");
    EXPECT_EQ(selected_names(), (QStringList{QStringLiteral("b.jpg"), QStringLiteral("d.txt")}));
}

TEST_F(QuickSelect, ExportWritesTheListingAndTellsWhere)
{
    // 1500 bytes is about 1.46 KB, and the size column rounds it up to "2KB".
    write(QStringLiteral("a.jpg"), QByteArray(1500, 'x'));
    QDir().mkpath(file(QStringLiteral("sub")));
    open();
    const QString out = tmp.file(QStringLiteral("program"));
    QDir().mkpath(out);
    // The listing lands in FileList.TXT inside the given folder.
    ASSERT_TRUE(quick->export_list(out));
    const QStringList lines = QString::fromUtf8(test::read_all(out + QStringLiteral("/FileList.TXT"))).split(QStringLiteral("\r\n"));
    // The five lines are the titles, the folder, the file, the closing line, and the empty rest
    // after the final CR LF.
    ASSERT_EQ(lines.size(), 5);
    // Folders are listed before files, with an empty size and "文件夹" as their type.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("sub\t\t文件夹\t")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("a.jpg\t2KB\t")));
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kExportDoneText)});
    EXPECT_TRUE(enabled("N39"));
}

}  // namespace
}  // namespace lumtrex
