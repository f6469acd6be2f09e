// The main window driven through its controls: selection rules, status texts,
// stepping, preview, settings at start and exit, bad files.
#include "app/browser/file_list_model.h"
#include "app/hosts/edit_command.h"
#include "app/preview/actual_size_viewer.h"
#include "app/preview/paint_box.h"
#include "app/preview/preview_pane.h"
#include "app/window/main_window.h"
#include "editor/window/editor_host.h"
#include "editor/window/editor_window.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QWheelEvent>

#include <fcntl.h>
#include <functional>
#include <vector>
#include <unistd.h>

namespace lumtrex {
namespace {

// The tests set now by hand, so the wheel timing can be driven without waiting; it starts at 1000
// ms.
class ManualClock : public TickClock {
public:
    std::uint32_t now = 1000;
    std::uint32_t now_ms() const override { return now; }
};

// Encodes at quality 90; the encoder's result is not checked here.
QByteArray jpeg_bytes(int w, int h)
{
    QByteArray out;
    encode_jpeg(test::photo_like(w, h), 90, out);
    return out;
}

class MainWindowTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    QString folder = tmp.file(QStringLiteral("pics"));
    QString ini = tmp.file(QStringLiteral("config/Lumtrex.ini"));
    RecordingPrompt prompt;
    ManualClock clock;
    std::unique_ptr<MainWindow> w;

    void SetUp() override { QDir().mkpath(folder); }

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(test::write_all(file(name), bytes)); }
    void write_sized(const QString& name, int bytes) { write(name, QByteArray(bytes, 'k')); }

    // Opens the window on `folder` (stored as the last folder unless told
    // otherwise) and waits until the list has read it.
    void open(const QStringList& args = {}, bool store_folder = true)
    {
        // With store_folder false, the settings file is left as the test made it, or absent, for
        // the first-run and bad-settings tests.
        if (store_folder) {
            MainSettings s;
            s.path = folder;
            SettingsStore(ini).write_main(s);
        }
        MainWindowDeps d;
        d.prompt = &prompt;
        // The window reads time from the manual clock, so wheel notches are timed by the test.
        d.clock = &clock;
        d.settings_file = ini;
        d.register_hot_key = false;
        // The arguments are passed to the window as its command line.
        d.args = args;
        w = std::make_unique<MainWindow>(d);
        // Made after construction, so a load completed inside the constructor is missed; count() >
        // 0 or the wait covers the rest.
        QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        QCoreApplication::processEvents();
    }
    // Every tool present, so that availability alone decides.
    void plug_all()
    {
        // Gives every command from Rename up to Count a no-op handler, including commands that
        // already have one.
        for (int c = int(Command::Rename); c < int(Command::Count); ++c)
            w->plug(Command(c), [] {});
    }
    int row_of(const QString& name) const
    {
        // Returns -1 when the name is in no row; click turns that into a failed assertion.
        for (int r = 0; r < w->row_count(); ++r)
            if (w->list_model()->fileName(w->row_index(r)) == name)
                return r;
        return -1;
    }
    void click(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const int row = row_of(name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTreeView* list = w->file_list();
        // Scrolls first, because the rectangle of a row that is off screen gives no point to
        // click.
        list->scrollTo(w->row_index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualRect(w->row_index(row)).center());
    }
    QStringList selected_names() const
    {
        QStringList names;
        for (int r : w->selected_rows())
            names << w->list_model()->fileName(w->row_index(r));
        return names;
    }
    // Looks for a widget first, then for an action; a name found as neither fails the EXPECT and
    // counts as off.
    bool enabled(const char* name) const
    {
        if (auto* b = w->findChild<QWidget*>(QString::fromLatin1(name)))
            return b->isEnabled();
        auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }
    void press(const char* button)
    {
        auto* b = w->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(MainWindowTest, OneJpegShowsTypeResolutionDepthAndSize)
{
    QByteArray jpeg;
    // Lowers the quality in steps of 10 from 90 until the file is under 56 KB, leaving room to pad
    // it up to an exact size.
    for (int q = 90; q > 0; q -= 10) {
        encode_jpeg(test::photo_like(800, 600), q, jpeg);
        if (jpeg.size() < 56 * 1024)
            break;
    }
    // Zeros after the end marker change the file size but not the picture; the file is 57*1024-100
    // = 58,268 bytes, which the status shows as 57KB.
    jpeg.append(QByteArray(57 * 1024 - 100 - int(jpeg.size()), '\0'));  // after the end marker
    write(QStringLiteral("photo.jpg"), jpeg);
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lumtrex v1.35"));
    click(QStringLiteral("photo.jpg"));

    // The type text is whatever the list model gives for the row, so the test does not fix its
    // wording.
    const QString type = w->list_model()->type(w->row_index(row_of(QStringLiteral("photo.jpg"))));
    EXPECT_EQ(w->panel_text(0), QStringLiteral("类型: ") + type +
                                    QStringLiteral("  分辨率:800 x 600  色深：24位(真彩色)    容量: 57KB"));
    EXPECT_EQ(w->panel_text(1), QStringLiteral("路径：") + file(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(w->state().pic_loaded);
    EXPECT_EQ(w->state().pic_bits, 24);
    EXPECT_EQ(w->state().view_width(), 800);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(MainWindowTest, EveryCommandHasItsControlAndStartsAsTheRulesSay)
{
    open();
    for (const ControlEntry& e : control_table()) {
        const bool found = w->findChild<QWidget*>(QString::fromLatin1(e.name)) ||
                           w->findChild<QAction*>(QString::fromLatin1(e.name));
        EXPECT_TRUE(found) << e.name;
        // Nothing is selected at start: only what is always available may be on.
        if (e.avail != Avail::Always && e.avail != Avail::Refresh) {
            EXPECT_FALSE(enabled(e.name)) << e.name;
        }
    }
    const auto buttons = w->findChild<QWidget*>(QStringLiteral("toolbar1"))->findChildren<QToolButton*>(
        QRegularExpression(QStringLiteral("^ToolButton")));
    // Exactly 15 toolbar children are named ToolButton..., and each must have a tooltip, an icon
    // and a text.
    EXPECT_EQ(buttons.size(), 15);
    for (QToolButton* b : buttons)
        EXPECT_FALSE(b->toolTip().isEmpty() || b->icon().isNull() || b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_FALSE(enabled("N59"));
    EXPECT_TRUE(enabled("N58"));
    EXPECT_TRUE(enabled("BitBtn1"));
    EXPECT_TRUE(enabled("BitBtn3"));
    EXPECT_TRUE(enabled("BitBtn2"));
}

// The editor opened from the main window, with both windows painting: the
// editor's canvas and the main preview are separate classes, and the main
// preview keeps painting while the editor is open.
TEST_F(MainWindowTest, EditCommandOpensTheEditorOnTheSelectionWhileThePreviewPaints)
{
    QByteArray jpeg;
    encode_jpeg(test::photo_like(320, 240), 90, jpeg);
    write(QStringLiteral("photo.jpg"), jpeg);
    open();
    EditorHost host;
    host.settings_file = ini;
    host.program_folder = tmp.file(QStringLiteral("program"));
    QDir().mkpath(host.program_folder);
    // The editor is parented to the main window, and plug_editor connects it to the window's edit
    // command.
    Tbatpic editor(host, w.get());
    plug_editor(*w, editor, host);
    click(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(enabled("ToolButton2"));

    // Once the editor has read the selection and waits in its modal loop, both
    // windows paint, then the editor closes.
    int rows = -1;
    // Polls every 10 ms until the editor is visible, enabled and the active modal widget, then
    // counts its rows, repaints both windows and closes the editor.
    std::function<void()> when_open = [&] {
        if (!editor.isVisible() || !editor.isEnabled() || QApplication::activeModalWidget() != &editor) {
            QTimer::singleShot(10, &editor, when_open);
            return;
        }
        rows = editor.list()->topLevelItemCount();
        w->preview()->repaint();
        editor.repaint();
        editor.close();
    };
    // Scheduled before the press, because the press does not return while the editor runs its
    // modal loop.
    QTimer::singleShot(0, &editor, when_open);
    press("ToolButton2");
    // The editor listed one row, the one selected file.
    EXPECT_EQ(rows, 1);
}

TEST_F(MainWindowTest, SeveralFilesShowCountAndTotal)
{
    write_sized(QStringLiteral("k10.dat"), 10 * 1024);
    write_sized(QStringLiteral("k20.dat"), 20 * 1024);
    write_sized(QStringLiteral("k1200.dat"), 1200 * 1024);
    // 5*1024-7 = 5,113 bytes, just under 5 KB.
    write_sized(QStringLiteral("k5.dat"), 5 * 1024 - 7);
    open();
    click(QStringLiteral("k10.dat"));
    click(QStringLiteral("k20.dat"), Qt::ControlModifier);
    click(QStringLiteral("k1200.dat"), Qt::ControlModifier);
    // 10 + 20 + 1200 = 1,230 KB.
    EXPECT_EQ(w->panel_text(0), QStringLiteral("3 Files Selected    容量：1,230KB"));
    EXPECT_EQ(w->panel_text(1), QStringLiteral("路径：") + folder);
    click(QStringLiteral("k20.dat"), Qt::ControlModifier);
    click(QStringLiteral("k5.dat"), Qt::ControlModifier);
    // k10, k1200 and k5 total 10,240 + 1,228,800 + 5,113 = 1,244,153 bytes, 1,214.99 KB, shown as
    // 1,215KB.
    EXPECT_EQ(w->panel_text(0), QStringLiteral("3 Files Selected    容量：1,215KB"));
}

TEST_F(MainWindowTest, CommandsFollowWhatIsSelected)
{
    const Bitmap pic = test::photo_like(40, 30);
    QByteArray png, tiff;
    ASSERT_TRUE(encode_png(pic, png));
    ASSERT_TRUE(encode_tiff(pic, tiff));
    write(QStringLiteral("a.jpg"), jpeg_bytes(40, 30));
    write(QStringLiteral("b.png"), png);
    write(QStringLiteral("c.tiff"), tiff);  // a picture the editor does not take
    write(QStringLiteral("d.txt"), "text");
    open();

    // No tool plugged in yet: their commands stay off whatever is selected.
    click(QStringLiteral("a.jpg"));
    click(QStringLiteral("d.txt"), Qt::ControlModifier);
    // With no handlers plugged, rename and edit stay off even for a picture selection; next needs
    // no handler.
    EXPECT_FALSE(enabled("ToolButton1"));
    EXPECT_FALSE(enabled("ToolButton2"));
    EXPECT_TRUE(enabled("ToolButton17"));  // next is the window's own

    plug_all();
    struct Case {
        const char* what;
        QStringList clicks;  // the first plain, the rest with Ctrl
        bool rename, edit, convert, transforms;
    };
    const Case cases[] = {
        {"JPEG", {QStringLiteral("a.jpg")}, false, true, true, true},
        {"PNG", {QStringLiteral("b.png")}, false, true, true, true},
        {"TIFF", {QStringLiteral("c.tiff")}, false, false, true, false},
        {"text", {QStringLiteral("d.txt")}, false, false, false, false},
        // Several files: rename comes on; the rest stays as the first file left it.
        {"two files", {QStringLiteral("a.jpg"), QStringLiteral("d.txt")}, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The plain first click replaces whatever the previous case left selected.
        click(c.clicks.first());
        for (int i = 1; i < c.clicks.size(); ++i)
            click(c.clicks[i], Qt::ControlModifier);
        SCOPED_TRACE(c.what);
        // These three controls follow the rename rule.
        for (const char* n : {"ToolButton1", "N37", "N10"})
            EXPECT_EQ(enabled(n), c.rename) << n;
        // These follow the edit rule; the TIFF case shows that some pictures are not taken.
        for (const char* n : {"ToolButton2", "N38", "N11"})
            EXPECT_EQ(enabled(n), c.edit) << n;
        // These follow the convert rule, which takes every picture type here but not text.
        for (const char* n : {"ToolButton19", "N61", "ToolButton8"})
            EXPECT_EQ(enabled(n), c.convert) << n;
        // The transform controls follow the same rule as edit in every case.
        for (const char* n : {"ToolButton4", "ToolButton14", "ToolButton11", "ToolButton15", "N47", "N51"})
            EXPECT_EQ(enabled(n), c.transforms) << n;
        // With anything selected, these controls are on whatever the file type.
        for (const char* n : {"ToolButton6", "ToolButton13", "ToolButton12", "N28", "N14", "ToolButton16", "N45"})
            EXPECT_TRUE(enabled(n)) << n;
        // These stay off in every case here.
        for (const char* n : {"ToolButton10", "N26", "FLASH1"})
            EXPECT_FALSE(enabled(n)) << n;
        EXPECT_TRUE(enabled("ToolButton9"));
    }
}

// Folders list first, so "select all" in a folder with subfolders starts
// with one: the renamer takes folders like files, and the count covers them.
TEST_F(MainWindowTest, RenameAndCountTakeFoldersLikeFiles)
{
    QDir().mkpath(file(QStringLiteral("album")));
    QDir().mkpath(file(QStringLiteral("trips")));
    write_sized(QStringLiteral("k10.dat"), 10 * 1024);
    write_sized(QStringLiteral("k20.dat"), 20 * 1024);
    open();
    plug_all();
    struct Case {
        const char* what;
        QStringList clicks;  // the first plain, the rest with Ctrl
        bool rename;
        QString count;       // first status panel
    };
    // In each case the first name is clicked plainly and the rest with Ctrl.
    const Case cases[] = {
        {"one folder", {QStringLiteral("album")}, false, QString()},
        {"two folders", {QStringLiteral("album"), QStringLiteral("trips")}, true, QStringLiteral("2 Files Selected    ")},
        {"folder, then files",
         {QStringLiteral("album"), QStringLiteral("k10.dat"), QStringLiteral("k20.dat")},
         true,
         QStringLiteral("3 Files Selected    容量：30KB")},
        {"file, then a folder", {QStringLiteral("k20.dat"), QStringLiteral("trips")}, true,
         QStringLiteral("2 Files Selected    容量：20KB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(c.clicks.first());
        for (int i = 1; i < c.clicks.size(); ++i)
            click(c.clicks[i], Qt::ControlModifier);
        for (const char* n : {"ToolButton1", "N37", "N10"})
            EXPECT_EQ(enabled(n), c.rename) << n;
        // The one-folder case has no expected count, so its status panels are not checked.
        if (!c.count.isEmpty()) {
            EXPECT_EQ(w->panel_text(0), c.count);
            EXPECT_EQ(w->panel_text(1), QStringLiteral("路径：") + folder);
        }
        EXPECT_TRUE(enabled("ToolButton6"));
    }
    // The files picked after a folder count in the total: taking one away
    // and adding another folder leaves the other file's size.
    click(QStringLiteral("album"));
    click(QStringLiteral("k10.dat"), Qt::ControlModifier);
    click(QStringLiteral("k20.dat"), Qt::ControlModifier);
    click(QStringLiteral("k10.dat"), Qt::ControlModifier);
    click(QStringLiteral("trips"), Qt::ControlModifier);
    EXPECT_TRUE(enabled("ToolButton1"));
    EXPECT_EQ(w->panel_text(0), QStringLiteral("3 Files Selected    容量：20KB"));
}

TEST_F(MainWindowTest, NextAndPreviousStepOverNonPicturesAndStopAtTheEnds)
{
    write(QStringLiteral("a.jpg"), jpeg_bytes(40, 30));
    write(QStringLiteral("b.txt"), "b");
    write(QStringLiteral("c.txt"), "c");
    write(QStringLiteral("d.jpg"), jpeg_bytes(60, 20));
    write(QStringLiteral("e.txt"), "e");
    open();
    click(QStringLiteral("a.jpg"));
    // From a.jpg, next skips both text files and lands on d.jpg.
    press("ToolButton17");
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("d.jpg")});
    EXPECT_EQ(w->state().view_bmp.width(), 60);
    EXPECT_TRUE(w->panel_text(0).contains(QStringLiteral("分辨率:60 x 20")));
    EXPECT_TRUE(enabled("ToolButton17"));

    // Only text after d.jpg: back to d.jpg, and "后一张" goes off.
    press("ToolButton17");
    // Only e.txt follows d.jpg, so the selection stays, the button goes off and no step is
    // recorded.
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("d.jpg")});
    EXPECT_FALSE(enabled("ToolButton17"));
    EXPECT_FALSE(w->state().nav_step);

    press("ToolButton16");
    // Previous skips the text files back to a.jpg; at the first picture it stays put and goes off.
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(w->state().view_bmp.width(), 40);
    press("ToolButton16");
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});
    EXPECT_FALSE(enabled("ToolButton16"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(MainWindowTest, WheelAndArrowsStepOnlyInTheFullWindowPreview)
{
    write(QStringLiteral("a.jpg"), jpeg_bytes(40, 30));
    write(QStringLiteral("b.txt"), "b");
    write(QStringLiteral("c.jpg"), jpeg_bytes(50, 30));
    open();
    click(QStringLiteral("a.jpg"));
    QWidget* box = w->preview()->paint_box();
    // Sets the clock, then sends one downward notch (angle delta -120) to the paint box with the
    // same timestamp.
    auto notch = [&](std::uint32_t at) {
        clock.now = at;
        QWheelEvent e(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        e.setTimestamp(at);
        QCoreApplication::sendEvent(box, &e);
    };
    // Not in the full-window preview: the wheel only arms.
    notch(1000);
    // Both notches land while the list is shown, so the selection does not move.
    notch(1500);
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});

    // N42 switches to the full-window preview, which hides the file list.
    w->findChild<QAction*>(QStringLiteral("N42"))->trigger();
    ASSERT_TRUE(w->preview_full());
    EXPECT_FALSE(w->file_list()->isVisible());
    notch(2000);  // still armed from before: steps
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("c.jpg")});
    notch(3000);
    notch(3100);
    // The notches at 3000 and 3100 leave the selection on c.jpg.
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("c.jpg")});
    clock.now = 3300;
    w->wheel_notch(false);  // wheel up, 300 ms after the arming notch
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});

    // In full-window mode the arrow keys step forward and back over the text file as well.
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("c.jpg")});
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});

    // N43 leaves the full-window preview and shows the list again.
    w->findChild<QAction*>(QStringLiteral("N43"))->trigger();
    EXPECT_FALSE(w->preview_full());
    EXPECT_TRUE(w->file_list()->isVisible());
}

TEST_F(MainWindowTest, DoubleClickPreviewsPicturesFullWindowAndOpensFolders)
{
    write(QStringLiteral("a.jpg"), jpeg_bytes(40, 30));
    QDir().mkpath(file(QStringLiteral("sub")));
    open();
    click(QStringLiteral("a.jpg"));
    // Return on a picture opens the full-window preview.
    QTest::keyClick(w->file_list(), Qt::Key_Return);
    ASSERT_TRUE(w->preview_full());
    QTest::keyClick(w->file_list(), Qt::Key_Down);  // the list takes no keys now
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("a.jpg")});
    // A double-click in the preview leaves full-window mode.
    QTest::mouseDClick(w->preview()->paint_box(), Qt::LeftButton);
    ASSERT_FALSE(w->preview_full());
    QCoreApplication::processEvents();  // the list is laid out again

    QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
    // The row rectangle is read after the list has been laid out again.
    const QRect r = w->file_list()->visualRect(w->row_index(row_of(QStringLiteral("sub"))));
    // A double-click is a click followed by the double-click event.
    QTest::mouseClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(w->file_list()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_FALSE(w->preview_full());
    EXPECT_EQ(w->current_folder(), file(QStringLiteral("sub")));
    // The subfolder loads with no rows.
    EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_EQ(w->row_count(), 0);
    // BitBtn1 takes the window back to the folder it came from.
    w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(w->current_folder(), folder);
}

TEST_F(MainWindowTest, TextFilesAreDumpedAndBadFilesGiveTheLoadMessage)
{
    write(QStringLiteral("big.txt"), QByteArray(20000, 'x'));
    write(QStringLiteral("empty.txt"), QByteArray());
    write(QStringLiteral("broken.jpg"), "not a jpeg at all");
    write(QStringLiteral("zero.png"), QByteArray());
    write(QStringLiteral("vanish.jpg"), jpeg_bytes(20, 20));
    // A symbolic link whose target does not exist.
    ASSERT_EQ(::symlink("/nonexistent/target.gif", file(QStringLiteral("link.gif")).toLocal8Bit().constData()), 0);
    // A name that is no valid UTF-8.
    const QByteArray raw = QFile::encodeName(folder) + "/bad\xff\xfe.txt";
    // Created through POSIX open with raw bytes, because QString cannot spell the name.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    open();

    click(QStringLiteral("big.txt"));
    // 20,000 characters of text come back as 10,231 in the preview; no picture is loaded.
    EXPECT_EQ(w->preview()->text().size(), 10231);
    EXPECT_FALSE(w->state().pic_loaded);
    click(QStringLiteral("empty.txt"));
    EXPECT_EQ(w->preview()->text().size(), 0);
    EXPECT_TRUE(prompt.shown.isEmpty());

    // The message every failed load is expected to show.
    const QString failed = QString::fromUtf8(kLoadFailedText);
    // The first goes away between listing and selection.
    for (const QString& name : {QStringLiteral("vanish.jpg"), QStringLiteral("broken.jpg"), QStringLiteral("zero.png"),
                                QStringLiteral("link.gif")}) {
        prompt.shown.clear();
        const int row = row_of(name);
        ASSERT_GE(row, 0) << name.toStdString();
        if (name == QStringLiteral("vanish.jpg"))
            QFile::remove(file(name));
        // Selects through the selection model directly, so vanish.jpg can be deleted between
        // listing and selection.
        w->file_list()->selectionModel()->select(w->row_index(row),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Each bad file shows the load message exactly once and leaves no picture or extension
        // behind.
        EXPECT_EQ(prompt.shown, QStringList{failed}) << name.toStdString();
        EXPECT_FALSE(w->state().pic_loaded) << name.toStdString();
        EXPECT_TRUE(w->state().cur_ext.isEmpty()) << name.toStdString();
    }
    // Selects the file with the invalid name; it loads no picture.
    for (int r = 0; r < w->row_count(); ++r)
        if (w->list_model()->fileName(w->row_index(r)).startsWith(QStringLiteral("bad")))
            w->file_list()->selectionModel()->select(w->row_index(r),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(w->state().pic_loaded);
    ::unlink(raw.constData());  // a name the temporary folder's clean-up cannot spell
}

// A GIF of `colours.size()` frames, each filled with one colour.
QByteArray gif_of(std::initializer_list<Rgb> colours)
{
    // Frames are 8 x 6, each filled with one colour.
    GifWriter gif;
    for (Rgb c : colours) {
        Bitmap b = Bitmap::make(8, 6, PixelFormat::Bit24);
        b.fill(c);
        // The delay of 10 is what the animation test expects as a 100 ms timer interval.
        add_gif_frame(gif, b, 10);
    }
    QByteArray out;
    EXPECT_TRUE(gif.encode(out));
    return out;
}

TEST_F(MainWindowTest, AnimatedGifMovesUntilAnotherFileIsSelected)
{
    write(QStringLiteral("anim.gif"), gif_of({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    write(QStringLiteral("still.gif"), gif_of({{0, 0, 255}}));
    write(QStringLiteral("z.txt"), "z");
    open();
    PreviewPane* pane = w->preview();
    QTimer* timer1 = pane->timer();
    EXPECT_EQ(timer1->objectName(), QStringLiteral("Timer1"));

    click(QStringLiteral("still.gif"));
    // A single-frame GIF starts no timer and reports 8 bits.
    EXPECT_FALSE(timer1->isActive());
    EXPECT_EQ(w->state().pic_bits, 8);
    EXPECT_TRUE(w->panel_text(0).contains(QStringLiteral("  色深：8位(256色)")));

    click(QStringLiteral("anim.gif"));
    ASSERT_TRUE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 100);
    auto shown = [&] {
        // Composes a 16 x 12 preview, then reads a pixel of the current frame.
        pane->compose(16, 12);
        return w->state().view_bmp.pixel(3, 3);
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    EXPECT_EQ(shown(), red);
    pane->animation_step();
    EXPECT_EQ(shown(), green);
    pane->animation_step();
    EXPECT_EQ(shown(), blue);
    // After the last frame the animation wraps to the first.
    pane->animation_step();  // back to the first frame
    EXPECT_EQ(shown(), red);
    // While anim_paused is set, a step leaves the frame unchanged.
    w->state().anim_paused = true;  // a transform is rewriting the file
    pane->animation_step();
    EXPECT_EQ(shown(), red);
    w->state().anim_paused = false;

    click(QStringLiteral("z.txt"));
    // Selecting a text file stops the timer.
    EXPECT_FALSE(timer1->isActive());
}

// A short silent WAV file.
QByteArray wav()
{
    // 1,600 zero bytes are 800 silent 16-bit mono samples, 0.1 s at 8,000 Hz.
    QByteArray data(1600, '\0');
    QByteArray h("RIFF");
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) h.append(char((v >> (8 * i)) & 255)); };
    auto le16 = [&](quint16 v) { h.append(char(v & 255)); h.append(char(v >> 8)); };
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of fmt chunk and 8 of
    // data header, 36 in all, plus the data.
    le32(36 + quint32(data.size()));
    h += "WAVEfmt ";
    // fmt chunk: 16 bytes long, PCM (1), one channel, 8,000 Hz, 16,000 bytes per second (8,000 x
    // 2), block align 2, 16 bits.
    le32(16); le16(1); le16(1); le32(8000); le32(16000); le16(2); le16(16);
    h += "data";
    le32(quint32(data.size()));
    return h + data;
}

TEST_F(MainWindowTest, MediaFilesGoToThePlayerAndStopWhenLeft)
{
    write(QStringLiteral("tone.wav"), wav());
    write(QStringLiteral("z.txt"), "z");
    open();
    // Media extensions are kept as one string of *.ext; entries.
    ASSERT_TRUE(w->state().media_exts.contains(QStringLiteral("*.wav;")));
    click(QStringLiteral("tone.wav"));
    PreviewPane* pane = w->preview();
    EXPECT_TRUE(pane->media_open());
    // A media file goes to the player, hides the paint box and loads no picture.
    EXPECT_FALSE(pane->paint_box()->isVisible());
    EXPECT_FALSE(w->state().pic_loaded);
    EXPECT_TRUE(w->state().cur_ext.isEmpty());
    click(QStringLiteral("z.txt"));
    EXPECT_FALSE(pane->media_open());
    EXPECT_TRUE(pane->paint_box()->isVisible());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(MainWindowTest, MediaFilesWhoseNamesAreNoUtf8ArePlayed)
{
    const QByteArray sound = wav();
    // Two names with a byte that is not valid UTF-8, written through POSIX open.
    const std::vector<QByteArray> raw{QFile::encodeName(folder) + "/tone\xe9.wav", QFile::encodeName(folder) + "/tune\xe9.wav"};
    for (const QByteArray& name : raw) {
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, sound.constData(), std::size_t(sound.size())), sound.size());
        ::close(fd);
    }
    open();
    // One after the other: the second takes the player over from the first.
    for (const char* base : {"tone", "tune"}) {
        SCOPED_TRACE(base);
        click(QString::fromLatin1(base) + QChar(QChar::ReplacementCharacter) + QStringLiteral(".wav"));
        auto* player = w->findChild<QMediaPlayer*>(QStringLiteral("MediaPlayer1"));
        ASSERT_NE(player, nullptr);
        // The player reads the file: it loads it, or at worst finds no way to
        // play sound here, but never reports the file missing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->mediaStatus() != QMediaPlayer::LoadingMedia &&
                                                 player->mediaStatus() != QMediaPlayer::NoMedia; }, 10000));
        EXPECT_NE(player->error(), QMediaPlayer::ResourceError) << player->errorString().toStdString();
        EXPECT_NE(player->mediaStatus(), QMediaPlayer::InvalidMedia) << player->errorString().toStdString();
    }
    // Destroys the window, and with it the player, before the files are unlinked.
    w.reset();
    for (const QByteArray& name : raw)
        ::unlink(name.constData());  // names the temporary folder's clean-up cannot spell
}

TEST_F(MainWindowTest, FirstRunUsesDefaultsAndExitWritesTheSettings)
{
    // No stored settings; the argument names a file in folder that does not exist.
    open({file(QStringLiteral("none.jpg"))}, false);
    EXPECT_EQ(w->state().jpeg_quality, 90);
    EXPECT_EQ(w->state().text_size, 12);
    EXPECT_EQ(w->state().date_size, 12);
    EXPECT_TRUE(w->state().hide_window);
    // No settings file exists until the window closes.
    EXPECT_FALSE(QFileInfo::exists(ini));  // nothing is written before the exit
    w->state().jpeg_quality = 77;
    w->state().hide_window = false;
    // Destroying the window writes the settings, with the folder taken from the argument.
    w.reset();
    QSettings s(ini, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Varnholt"));
    EXPECT_EQ(s.value(QStringLiteral("path")).toString(), folder);
    EXPECT_EQ(s.value(QStringLiteral("JPEG")).toString(), QStringLiteral("77"));
    EXPECT_EQ(s.value(QStringLiteral("TEXT_SIZE")).toString(), QStringLiteral("12"));
    EXPECT_EQ(s.value(QStringLiteral("DATE_SIZE")).toString(), QStringLiteral("12"));
    EXPECT_EQ(s.value(QStringLiteral("HIDE_WINDOW")).toInt(), 0);
}

TEST_F(MainWindowTest, GarbageSettingsGiveDefaultsOrTheNearestValidValue)
{
    QDir().mkpath(QFileInfo(ini).absolutePath());
    ASSERT_TRUE(test::write_all(ini, "[Varnholt]\npath=/no/such/folder\nJPEG=abc\nTEXT_SIZE=500\n"
                                     "DATE_SIZE=-3\nHIDE_WINDOW=0\n"));
    open({file(QStringLiteral("x.jpg"))}, false);
    // JPEG=abc falls back to 90, TEXT_SIZE=500 becomes 100, DATE_SIZE=-3 becomes 0, and
    // HIDE_WINDOW=0 is kept.
    EXPECT_EQ(w->state().jpeg_quality, 90);
    EXPECT_EQ(w->state().text_size, 100);
    EXPECT_EQ(w->state().date_size, 0);
    EXPECT_FALSE(w->state().hide_window);
    // The stored path does not exist, so the window opens the argument's folder.
    EXPECT_EQ(w->current_folder(), folder);
}

TEST_F(MainWindowTest, CommandLineFileIsSelectedAndPreviewed)
{
    write(QStringLiteral("one.jpg"), jpeg_bytes(32, 16));
    write(QStringLiteral("two.jpg"), jpeg_bytes(16, 32));
    open({file(QStringLiteral("two.jpg"))});
    // The selection can arrive after the load, so the test waits up to 5 s for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->selected_rows().isEmpty(); }, 5000));
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("two.jpg")});
    EXPECT_EQ(w->state().view_bmp.width(), 16);
    // cmd_index records the row of the file given on the command line.
    EXPECT_EQ(w->state().cmd_index, row_of(QStringLiteral("two.jpg")));
}

TEST_F(MainWindowTest, CommandLineFileNotInTheFolderSelectsNothing)
{
    write(QStringLiteral("one.jpg"), jpeg_bytes(32, 16));
    open({file(QStringLiteral("three.jpg"))});
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->selected_rows().isEmpty());
    // A file that is not in the list leaves cmd_index at -1 and shows no message.
    EXPECT_EQ(w->state().cmd_index, -1);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(MainWindowTest, HotKeyRunsTheCaptureUnlessBlocked)
{
    open();
    w->state().hide_window = false;
    int captures = 0;
    bool flags_during = false;
    // The capture handler records whether both hot-key flags are set while it runs.
    w->plug(Command::Capture, [&] {
        ++captures;
        flags_during = w->state().hotkey_busy && w->state().hotkey_blocked;
    });
    bool blocked_in_editor = false;
    w->plug(Command::Edit, [&] { blocked_in_editor = w->state().hotkey_blocked; });

    // A message with any other id is ignored.
    w->hotkey_message(kHotKeyId + 1);
    EXPECT_EQ(captures, 0);
    w->hotkey_message(kHotKeyId);
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(flags_during);
    EXPECT_FALSE(w->state().hotkey_busy);
    EXPECT_FALSE(w->state().hotkey_blocked);

    w->state().hotkey_blocked = true;  // as while the editor is open
    w->hotkey_message(kHotKeyId);
    EXPECT_EQ(captures, 1);
    w->state().hotkey_blocked = false;

    // The editor command blocks the hot key while the editor runs.
    write(QStringLiteral("a.jpg"), jpeg_bytes(8, 8));
    // Waits up to 5 s for the list to show the file written after opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row_of(QStringLiteral("a.jpg")) >= 0; }, 5000));
    click(QStringLiteral("a.jpg"));
    press("ToolButton2");
    EXPECT_TRUE(blocked_in_editor);
    // hotkey_blocked is set while the edit handler runs and cleared once it returns.
    EXPECT_FALSE(w->state().hotkey_blocked);
}

TEST(PreviewCompose, FitsAndCentresIntoThePaintBuffer)
{
    AppState state;
    // The pane works on its own AppState, without a main window.
    PreviewPane pane(state);
    state.pic_loaded = true;
    state.cur_ext = QStringLiteral(".bmp");
    auto white = [](int w, int h) {
        Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
        b.fill({255, 255, 255});
        return b;
    };
    auto lit = [&](int x, int y) { return state.paint_bmp.pixel(x, y).g > 128; };
    // Paints the preview once before any compose.
    pane.paint_preview();

    state.view_bmp = white(100, 50);
    // 100 x 50 is not enlarged; it is centred at left (270-100)/2 = 85 and top (201-50)/2 = 75, so
    // it is lit over columns 85 to 184 and rows 75 to 124.
    ASSERT_TRUE(pane.compose(270, 201));
    EXPECT_EQ(state.paint_bmp.width(), 270);
    EXPECT_TRUE(lit(85, 75) && lit(184, 124));
    EXPECT_FALSE(lit(84, 75) || lit(85, 74) || lit(185, 124) || lit(184, 125));

    state.view_bmp = white(1600, 1200);
    // 1600 x 1200 is shrunk by height: 1600*201/1200 = 268 wide, left (270-268)/2 = 1, so columns
    // 0 and 269 stay dark.
    ASSERT_TRUE(pane.compose(270, 201));
    EXPECT_TRUE(lit(1, 0) && lit(268, 200));
    EXPECT_FALSE(lit(0, 100) || lit(269, 100));

    // An indexed picture is raised for drawing.
    Bitmap mono = Bitmap::make(10, 10, PixelFormat::Bit1);
    // A 1-bit picture with palette black and white; only row 0 uses the white entry.
    mono.set_palette({{0, 0, 0}, {255, 255, 255}});
    for (int x = 0; x < 10; ++x)
        mono.set_index(x, 0, 1);
    state.view_bmp = mono;
    // The 10 x 10 picture is not enlarged and sits at (5, 5) in 20 x 20, so its white row 0 lands
    // on y = 5.
    ASSERT_TRUE(pane.compose(20, 20));
    EXPECT_TRUE(lit(5, 5));
    EXPECT_FALSE(lit(5, 6));

    // After paint_black, compose no longer shows the white row.
    pane.paint_black();
    ASSERT_TRUE(pane.compose(20, 20));
    EXPECT_FALSE(lit(5, 5));
}

}  // namespace
}  // namespace lumtrex

namespace lumtrex {
namespace {

TEST(ActualSizeViewer, CentresSmallPicturesDragsAndClosesOnEscape)
{
    struct Case {
        int pic_w, pic_h, screen_w, screen_h;
        QPoint expected;
    };
    // Centred where it fits: (1280-100)/2 = 590 and (900-50)/2 = 425. A side larger than the
    // screen starts at 0, and an exact fit starts at the origin.
    const Case cases[] = {
        {100, 50, 1280, 900, {590, 425}},
        {2000, 50, 1280, 900, {0, 425}},
        {100, 1000, 1280, 901, {590, 0}},
        {1280, 900, 1280, 900, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActualSizeViewer::initial_position(c.pic_w, c.pic_h, c.screen_w, c.screen_h), c.expected)
            << c.pic_w << "x" << c.pic_h;

    ActualSizeViewer viewer(test::photo_like(64, 48));
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QWidget* box = viewer.picture_box();
    EXPECT_EQ(box->size(), QSize(64, 48));
    const QPoint start = box->pos();
    // Pressing at (10, 10) and moving to (30, 15) with the button held drags the picture by (20,
    // 5).
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Built with the left button held and sent directly to the picture box as a move event.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), box->mapToGlobal(QPointF(30, 15)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    EXPECT_EQ(box->pos(), start + QPoint(20, 5));
    // Escape hides the viewer.
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace lumtrex
