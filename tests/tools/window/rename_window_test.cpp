// The batch rename window driven through its controls: opening steps, the
// live preview, start and step fields with their arrows, the refusals, the
// Yes/No prompt on a failed rename, undo, and the hand-over from the main
// window's selection.
#include "app/browser/file_list_model.h"
#include "app/hosts/rename_plug.h"
#include "app/window/main_window.h"
#include "imaging/prompt.h"
#include "platform/settings_store.h"
#include "tests/support/test_support.h"
#include "tools/rename/window/rename_window.h"
#include "tools/rename/window/up_down.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

using lumtrex::MainSettings;
using lumtrex::MainWindow;
using lumtrex::MainWindowDeps;
using lumtrex::RecordingPrompt;
using lumtrex::SettingsStore;
using lumtrex::UpDown;
namespace test = lumtrex::test;

// The fixture is named after the window it drives.
class RenameWindow : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so files made by one test never meet another's and
    // `tmp.file(...)` paths are fresh on every run.
    test::TempDir tmp;
    // The folder whose entries are renamed. `SetUp` creates it, and the helpers below join bare
    // names onto it.
    QString folder = tmp.file(QStringLiteral("pics"));
    // Handed to the window's constructor and not created here. The undo test reopens the same
    // window and finds its last run still undoable, so what the window needs for undo lasts across
    // `open_for` calls.
    QString journals = tmp.file(QStringLiteral("journal"));
    // Records every message in `shown` and answers Yes/No questions from `answers`. With `answers`
    // left empty, the taken-name test expects the run to go on, and `{false}` makes the window
    // stop. Tests clear `shown` between steps so each check sees only the messages of the step
    // just taken.
    RecordingPrompt prompt;
    // Built in `SetUp`, so each test drives a new window after its folder exists.
    std::unique_ptr<lumtrex::RenameWindow> w;

    void SetUp() override
    {
        QDir().mkpath(folder);
        // The folder comes first, then the window, which takes the shared prompt and the journal
        // path.
        w = std::make_unique<lumtrex::RenameWindow>(prompt, journals);
    }
    // `ASSERT_TRUE` inside a void helper returns only from the helper, but the failure is still
    // recorded for the test.
    void make(const QString& name, const QByteArray& content = "x")
    {
        ASSERT_TRUE(test::write_all(folder + QLatin1Char('/') + name, content));
    }
    // Missing files read as whatever `test::read_all` returns for them; the tests only compare
    // contents of files that should exist.
    QByteArray content(const QString& name) const { return test::read_all(folder + QLatin1Char('/') + name); }
    bool exists(const QString& name) const { return QFileInfo::exists(folder + QLatin1Char('/') + name); }
    // Names are bare entries of `folder`, and their order is the preview's row order: the first
    // test finds "c" in row 2.
    void open(const QStringList& names) { w->open_for(folder, names, nullptr); }

    // Controls are found by object name. `EXPECT_NE` is non-fatal, so a wrong name is reported
    // with that name and the test goes on.
    template <class T>
    T* get(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    // `setText` is enough to drive the window: the preview and the start/step checks react to text
    // set from code, not only to typing.
    void type(const char* field, const QString& text) { edit(field)->setText(text); }
    // Column 1 of the preview holds the new names; column 0 holds the old ones.
    QStringList new_names() const
    {
        QStringList out;
        QAbstractItemModel* m = get<QTreeView>("ListView1")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // Clicks the up or down button of the named `UpDown` rather than setting a value, so the
    // arrows' own position is exercised.
    void arrow(const char* updown, bool up)
    {
        UpDown* u = get<UpDown>(updown);
        QTest::mouseClick(up ? u->up_button() : u->down_button(), Qt::LeftButton);
    }
    void press(const char* button) { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }
    // `QDialog::result` lasts across runs, so tests that open the window twice reset it with
    // `setResult(0)`.
    bool accepted() const { return w->result() == QDialog::Accepted; }
};

// The first name's base plus "###" seeds the name template, and "*" keeps each entry's own
// extension. Row i gets start + i × step, padded to the number of "#" marks: with start 0 and step
// 1 that gives a000, a001 and a002.
TEST_F(RenameWindow, OpeningFillsTemplatesAndThePreviewFollowsEveryChange)
{
    open({QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("批量改名-设置"));
    EXPECT_EQ(w->size(), QSize(425, 431));
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("a###"));
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("*"));
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("LabeledEdit2")->text(), QStringLiteral("1"));
    EXPECT_TRUE(get<QRadioButton>("RadioButton1")->isChecked());
    auto* list = get<QTreeView>("ListView1");
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("旧名称"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("新名称"));
    EXPECT_EQ(list->header()->sectionSize(0), 150);
    EXPECT_EQ(list->header()->sectionSize(1), 200);
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), QStringLiteral("c"));
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("a000.jpg"), QStringLiteral("a001.png"), QStringLiteral("a002")}));

    type("Edit1", QStringLiteral("photo###"));
    EXPECT_EQ(new_names(),
              (QStringList{QStringLiteral("photo000.jpg"), QStringLiteral("photo001.png"), QStringLiteral("photo002")}));
    // An empty extension template drops extensions. "jpg" puts that extension on every row, even
    // "c" which had none.
    type("Edit2", QString());
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("photo000"), QStringLiteral("photo001"), QStringLiteral("photo002")}));
    type("Edit2", QStringLiteral("jpg"));
    EXPECT_EQ(new_names().last(), QStringLiteral("photo002.jpg"));
    // One "#" pads to one digit but does not cut wider numbers: start 8 gives 8, 9 and 10.
    type("Edit1", QStringLiteral("#"));
    type("LabeledEdit1", QStringLiteral("8"));
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("8.jpg"), QStringLiteral("9.jpg"), QStringLiteral("10.jpg")}));
    // A step that does not parse counts as 1.
    type("LabeledEdit2", QStringLiteral("x"));
    EXPECT_EQ(new_names().last(), QStringLiteral("10.jpg"));
    // With step 5 the third row is 8 + 2 × 5 = 18.
    type("LabeledEdit2", QStringLiteral("5"));
    EXPECT_EQ(new_names().last(), QStringLiteral("18.jpg"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// In letter mode each "#" is a letter digit, A = 0 to Z = 25, and two marks count in base 26: AA,
// AB, AC from 0. Lowercase input is shown in uppercase, and start Z gives AZ (25), BA (26) and BB
// (27).
TEST_F(RenameWindow, LetterModeStartField)
{
    open({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    type("Edit1", QStringLiteral("##"));
    QTest::mouseClick(get<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("A"));
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("AA"), QStringLiteral("AB"), QStringLiteral("AC")}));
    type("LabeledEdit1", QStringLiteral("z"));
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("Z"));
    EXPECT_EQ(w->seq_start(), 25);
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("AZ"), QStringLiteral("BA"), QStringLiteral("BB")}));
    // Switching kinds keeps the value: 27 is "27" or "BB".
    type("LabeledEdit1", QStringLiteral("BB"));
    QTest::mouseClick(get<QRadioButton>("RadioButton1"), Qt::LeftButton);
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("27"));
    QTest::mouseClick(get<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("BB"));
    // Empty means 0 without a message; a character outside A-Z is refused.
    type("LabeledEdit1", QString());
    EXPECT_EQ(w->seq_start(), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());
    type("LabeledEdit1", QStringLiteral("A1"));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("请输入一个有效字母！")});
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("A"));
}

// Number mode has no silent case: empty, negative and non-numeric text each bring the number
// message and reset the field and `seq_start` to 0. Each pass first types "5" so the reset is
// visible.
TEST_F(RenameWindow, NumberStartFieldAndArrows)
{
    open({QStringLiteral("a"), QStringLiteral("b")});
    for (const QString& bad : {QString(), QStringLiteral("-1"), QStringLiteral("abc")}) {
        prompt.shown.clear();
        type("LabeledEdit1", QStringLiteral("5"));
        type("LabeledEdit1", bad);
        EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("请输入一个有效数字！")}) << bad.toStdString();
        EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("0"));
        EXPECT_EQ(w->seq_start(), 0);
    }
    prompt.shown.clear();
    // The arrows keep their own position: down at 0 does nothing.
    arrow("UpDown1", false);
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("0"));
    arrow("UpDown1", true);
    arrow("UpDown1", true);
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("2"));
    type("LabeledEdit1", QStringLiteral("0"));
    // After "0" is typed, down goes below 0 and is refused like typed input, with the field back
    // at 0.
    arrow("UpDown1", false);  // below 0: the message, back to 0
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("请输入一个有效数字！")});
    EXPECT_EQ(edit("LabeledEdit1")->text(), QStringLiteral("0"));

    // The step's arrow starts from the default step of 1.
    arrow("UpDown2", true);
    EXPECT_EQ(edit("LabeledEdit2")->text(), QStringLiteral("2"));
    prompt.shown.clear();
    // Unlike the start field, text typed in the step field is not checked until an arrow reads it.
    // The arrow then reports the text in its own wording and leaves it in place.
    type("LabeledEdit2", QStringLiteral("x"));
    arrow("UpDown2", true);
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(edit("LabeledEdit2")->text(), QStringLiteral("x"));
}

// Conversion applies to the whole new name, extension included, while the Chinese characters pass
// through unchanged.
TEST_F(RenameWindow, CaseConversionLeavesChineseAlone)
{
    open({QStringLiteral("照片a.jpg")});
    type("Edit1", QStringLiteral("*"));
    get<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("全部转为大写字母"));
    EXPECT_EQ(new_names(), QStringList{QStringLiteral("照片A.JPG")});
    // A typed text that is no entry converts nothing.
    get<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("大写"));
    EXPECT_EQ(new_names(), QStringList{QStringLiteral("照片a.jpg")});
    get<QComboBox>("ComboBox1")->setCurrentIndex(0);
}

// With "jpg" as the extension template the run is refused with a message, and the dialog stays
// open.
TEST_F(RenameWindow, RefusalsRenameNothing)
{
    make(QStringLiteral("a.jpg"));
    make(QStringLiteral("b.jpg"));
    open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    type("Edit1", QStringLiteral("*_new"));
    type("Edit2", QStringLiteral("jpg"));
    press("Button1");
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("文件名没有变动,可能会出现重名!")});
    EXPECT_FALSE(accepted());
    // Unsafe names: refused before anything, naming the entry.
    prompt.shown.clear();
    // A slash in the template is refused before any rename, and the message names the first entry
    // it affects.
    type("Edit1", QStringLiteral("x/#"));
    press("Button1");
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("a.jpg")) && exists(QStringLiteral("b.jpg")));
    // The same name template with "*" as extension template is accepted.
    prompt.shown.clear();
    // The same name template with "*" passes, and both files are renamed in one run with no
    // message.
    type("Edit1", QStringLiteral("*_new"));
    type("Edit2", QStringLiteral("*"));
    press("Button1");
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(exists(QStringLiteral("a_new.jpg")) && exists(QStringLiteral("b_new.jpg")));
}

// Names "确定" would refuse are marked in the preview as they are typed, red
// with the reason as a tip, and the refusal names the first of them.
TEST_F(RenameWindow, UnsafeNewNamesAreMarkedBeforeTheyAreRefused)
{
    // Each case sets both templates and then checks every row. A bad row is painted red, with the
    // reason in its tip. When all rows are fine the foreground role holds no value at all and the
    // tip is empty. `ClashLabel` is non-empty exactly when some row is marked.
    make(QStringLiteral("a.jpg"));
    make(QStringLiteral("b.jpg"));
    open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QAbstractItemModel* m = get<QTreeView>("ListView1")->model();
    auto* label = get<QLabel>("ClashLabel");
    struct Case {
        QString name, ext;
        QString reason;  // in every row's tip; empty: the rows are fine
    } cases[] = {
        {QStringLiteral("../up#"), QStringLiteral("*"), QStringLiteral("含有“/”")},
        {QStringLiteral("."), QString(), QStringLiteral("新名称“.”不能用作文件名")},
        {QStringLiteral(".."), QString(), QStringLiteral("新名称“..”不能用作文件名")},
        {QString(), QString(), QStringLiteral("新名称为空")},
        {QString(300, QLatin1Char('x')) + QStringLiteral("#"), QStringLiteral("*"), QStringLiteral("超过文件系统允许的")},
        {QStringLiteral("up#"), QStringLiteral("*"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        type("Edit1", c.name);
        type("Edit2", c.ext);
        ASSERT_EQ(m->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            const QVariant colour = m->index(r, 1).data(Qt::ForegroundRole);
            const QString tip = m->index(r, 1).data(Qt::ToolTipRole).toString();
            if (c.reason.isEmpty()) {
                EXPECT_FALSE(colour.isValid());
                EXPECT_TRUE(tip.isEmpty());
            } else {
                EXPECT_EQ(colour.value<QBrush>().color(), QColor(200, 0, 0));
                EXPECT_TRUE(tip.contains(c.reason)) << tip.toStdString();
            }
        }
        EXPECT_EQ(label->text().isEmpty(), c.reason.isEmpty()) << label->text().toStdString();
    }
    type("Edit1", QStringLiteral("../up#"));
    type("Edit2", QStringLiteral("*"));
    // Both rows break the rule, so the label counts 2.
    EXPECT_EQ(label->text(), QStringLiteral("2 个新名称不能用作文件名（红色），确定时将被拒绝"));
    press("Button1");
    ASSERT_EQ(prompt.shown.size(), 1);
    // The refusal quotes the first row's old name and its new name "../up0.jpg" with the reason.
    EXPECT_TRUE(prompt.shown[0].startsWith(QStringLiteral("“a.jpg”：新名称“../up0.jpg”含有“/”")))
        << prompt.shown[0].toStdString();
    EXPECT_FALSE(accepted());
    EXPECT_TRUE(exists(QStringLiteral("a.jpg")) && exists(QStringLiteral("b.jpg")));
    // "pics/.." is `tmp`, so this checks that nothing escaped the folder.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("up0.jpg"))));
}

// Step 0: both rows show 0.jpg, marked; the second rename fails and asks.
TEST_F(RenameWindow, FailedRenameAsksAndNoStops)
{
    make(QStringLiteral("a.jpg"), "A");
    make(QStringLiteral("b.jpg"), "B");
    make(QStringLiteral("c.jpg"), "C");
    open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    type("Edit1", QStringLiteral("#"));
    type("LabeledEdit2", QStringLiteral("0"));
    EXPECT_EQ(new_names(), QStringList(3, QStringLiteral("0.jpg")));
    EXPECT_FALSE(get<QLabel>("ClashLabel")->text().isEmpty());
    prompt.answers = {false};
    press("Button1");
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0], QStringLiteral("更改\"") + folder + QStringLiteral("/b.jpg\"名称时出错，可能其它进程正在使用该对象，操作是否继续？"));
    EXPECT_FALSE(accepted());
    EXPECT_EQ(content(QStringLiteral("0.jpg")), "A");
    EXPECT_EQ(content(QStringLiteral("b.jpg")), "B");
    EXPECT_EQ(content(QStringLiteral("c.jpg")), "C");
}

// 1.jpg and 2.jpg with "#" from 2: the first rename meets 2.jpg; Yes goes on.
TEST_F(RenameWindow, TakenNameNeverReplacedAndUndo)
{
    make(QStringLiteral("1.jpg"), "one");
    make(QStringLiteral("2.jpg"), "two");
    open({QStringLiteral("1.jpg"), QStringLiteral("2.jpg")});
    EXPECT_FALSE(get<QPushButton>("UndoButton")->isEnabled());
    type("Edit1", QStringLiteral("#"));
    type("LabeledEdit1", QStringLiteral("2"));
    EXPECT_EQ(new_names(), (QStringList{QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}));
    press("Button1");
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains(QStringLiteral("/1.jpg\"")));
    EXPECT_TRUE(accepted());
    EXPECT_EQ(content(QStringLiteral("1.jpg")), "one");
    EXPECT_EQ(content(QStringLiteral("3.jpg")), "two");
    EXPECT_FALSE(exists(QStringLiteral("2.jpg")));

    prompt.shown.clear();
    // Resets the result so `accepted()` reflects only the undo below.
    w->setResult(0);
    open({QStringLiteral("1.jpg"), QStringLiteral("3.jpg")});
    ASSERT_TRUE(get<QPushButton>("UndoButton")->isEnabled());
    // The first undo is answered No: nothing moves and the dialog is not accepted.
    prompt.answers = {false};
    press("UndoButton");
    EXPECT_FALSE(accepted());
    EXPECT_TRUE(exists(QStringLiteral("3.jpg")));
    prompt.shown.clear();
    // Only the one rename that succeeded is undone, with a confirm and a report. Afterwards the
    // undo button is disabled.
    press("UndoButton");
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("把上次改名的 1 个名称改回原来的名称？"),
                                         QStringLiteral("已恢复 1 个名称。")}));
    EXPECT_TRUE(accepted());
    EXPECT_EQ(content(QStringLiteral("2.jpg")), "two");
    EXPECT_FALSE(exists(QStringLiteral("3.jpg")));
    EXPECT_FALSE(get<QPushButton>("UndoButton")->isEnabled());
}

// A folder name's extension is the part after its last dot, so "album.2020" seeds "album###". With
// `CheckBox1` cleared the run is accepted yet renames nothing.
TEST_F(RenameWindow, FoldersRenameLikeFilesAndClearedBoxRenamesNothing)
{
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("album.2020/inner")));
    make(QStringLiteral("a.jpg"));
    open({QStringLiteral("album.2020"), QStringLiteral("a.jpg")});
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("album###"));
    get<QCheckBox>("CheckBox1")->setChecked(false);
    press("Button1");
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(exists(QStringLiteral("album.2020")));
    get<QCheckBox>("CheckBox1")->setChecked(true);
    w->setResult(0);
    open({QStringLiteral("album.2020"), QStringLiteral("a.jpg")});
    // "*" keeps the old base, so the folder becomes album_0.2020 with its contents and a.jpg
    // becomes a_1.jpg.
    type("Edit1", QStringLiteral("*_#"));
    press("Button1");
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(exists(QStringLiteral("album_0.2020/inner")));
    EXPECT_TRUE(exists(QStringLiteral("a_1.jpg")));
}

// The main window hands its selection over in list order and refreshes its
// list after the run.
TEST_F(RenameWindow, OpenedFromTheMainWindowsSelection)
{
    make(QStringLiteral("a.jpg"));
    make(QStringLiteral("b.jpg"));
    make(QStringLiteral("c.txt"));
    // The settings file points the main window at `folder`, and no hot key is registered during
    // the test.
    const QString ini = tmp.file(QStringLiteral("config/Lumtrex.ini"));
    MainSettings s;
    s.path = folder;
    SettingsStore(ini).write_main(s);
    MainWindowDeps d;
    d.prompt = &prompt;
    d.settings_file = ini;
    d.register_hot_key = false;
    MainWindow main(d);
    lumtrex::RenameWindow window(prompt, journals, &main);
    lumtrex::plug_rename(main, window);
    QSignalSpy loaded(&main, &MainWindow::folderLoaded);
    main.resize(1000, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The folder may already have loaded before the spy existed, so an earlier emission counts
    // too.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    QCoreApplication::processEvents();
    // c.txt is selected before a.jpg, yet the window must list a.jpg first: list order, not click
    // order.
    for (const QString& name : {QStringLiteral("c.txt"), QStringLiteral("a.jpg")})
        for (int r = 0; r < main.row_count(); ++r)
            if (main.list_model()->fileName(main.row_index(r)) == name)
                main.file_list()->selectionModel()->select(main.row_index(r),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto* button = main.findChild<QToolButton*>(QStringLiteral("ToolButton1"));
    ASSERT_TRUE(button && button->isEnabled());

    QStringList seen;
    // Queued before the click because the click returns only after the rename window's run ends.
    // The timer fires inside that run, reads the old names, sets "n#" and presses the button.
    QTimer::singleShot(0, &window, [&] {
        QAbstractItemModel* m = window.findChild<QTreeView*>(QStringLiteral("ListView1"))->model();
        for (int r = 0; r < m->rowCount(); ++r)
            seen << m->index(r, 0).data().toString();
        window.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("n#"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    QSignalSpy refreshed(&main, &MainWindow::refreshed);
    QTest::mouseClick(button, Qt::LeftButton);
    // b.jpg was not selected, so only the two selected files are renamed, n0.jpg and n1.txt, and
    // the main list refreshes once.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.txt")}));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(exists(QStringLiteral("n0.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("n1.txt")));
    EXPECT_TRUE(exists(QStringLiteral("b.jpg")));
}

}  // namespace

// Uses the offscreen platform unless another one is set.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    // Set before the `QApplication` exists, and `data` lives until `main` returns, so the run's
    // data location is a temporary folder rather than the user's.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
