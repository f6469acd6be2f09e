// A main window with the file commands and quick selection plugged in, opened
// on a private folder with private settings; helpers to select by name.
#pragma once

#include "app/browser/file_commands.h"
#include "app/browser/file_list_model.h"
#include "app/browser/quick_selection.h"
#include "app/window/main_window.h"
#include "imaging/prompt.h"
#include "platform/settings_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace lumtrex::test {

// Each test builds its own window: SetUp only makes the folder, so a test must call open() before
// any helper that touches w, files or quick, because those stay null until then.
class WindowFixture : public ::testing::Test {
protected:
    TempDir tmp;
    // This initializer uses tmp, which works because members are initialized in declaration order
    // and tmp is declared first.
    QString folder = tmp.file(QStringLiteral("pics"));
    RecordingPrompt prompt;
    std::unique_ptr<MainWindow> w;
    FileCommands* files = nullptr;
    QuickSelection* quick = nullptr;
    // The program's own message boxes instead of the recording prompt.
    bool dialog_prompt = false;

    void SetUp() override { QDir().mkpath(folder); }

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(write_all(file(name), bytes)); }

    void open()
    {
        // The settings are written to the ini before the window is built from that file, which
        // points its start path at folder.
        MainSettings s;
        s.path = folder;
        const QString ini = tmp.file(QStringLiteral("config/Lumtrex.ini"));
        SettingsStore(ini).write_main(s);
        MainWindowDeps d;
        // When dialog_prompt is set, no prompt is passed, and the window falls back to its own
        // dialogs.
        d.prompt = dialog_prompt ? nullptr : &prompt;
        d.settings_file = ini;
        d.register_hot_key = false;
        w = std::make_unique<MainWindow>(d);
        files = new FileCommands(*w);
        quick = new QuickSelection(*w);
        // The spy is made before show(), so a folderLoaded emitted while the window appears is
        // still counted.
        QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Checking count() first covers a signal that has already fired. Otherwise the test waits
        // up to 10000 ms and fails if the signal never comes.
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        // This lets queued updates from the load finish before the test reads rows.
        QCoreApplication::processEvents();
    }
    // Goes to another folder and waits until the list has read it.
    void go(const QString& path)
    {
        // This uses the same spy, then check-or-wait pattern as open().
        QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
        w->set_folder(path);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        QCoreApplication::processEvents();
    }
    // Waits until the list shows exactly `count` rows (it follows the disk by itself).
    bool wait_rows(int count)
    {
        // The loop makes at most 200 polls 25 ms apart, so it waits about five seconds before
        // giving up and returning false.
        for (int i = 0; i < 200 && w->row_count() != count; ++i)
            QTest::qWait(25);
        return w->row_count() == count;
    }
    // This returns the first row whose file name matches, or -1 when none does.
    int row_of(const QString& name) const
    {
        for (int r = 0; r < w->row_count(); ++r)
            if (w->list_model()->fileName(w->row_index(r)) == name)
                return r;
        return -1;
    }
    QStringList names() const
    {
        QStringList n;
        for (int r = 0; r < w->row_count(); ++r)
            n << w->list_model()->fileName(w->row_index(r));
        return n;
    }
    void select(const QStringList& list)
    {
        // Clearing first makes the selection equal exactly the given list.
        w->file_list()->selectionModel()->clearSelection();
        for (const QString& name : list) {
            const int r = row_of(name);
            // An unknown name fails the test and returns early, leaving only the names before it
            // selected.
            ASSERT_GE(r, 0) << name.toStdString();
            w->file_list()->selectionModel()->select(w->row_index(r),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QCoreApplication::processEvents();
    }
    QStringList selected_names() const
    {
        QStringList n;
        for (int r : w->selected_rows())
            n << w->list_model()->fileName(w->row_index(r));
        return n;
    }
    // A widget with the name is looked up before an action with it. If neither exists, the result
    // is false.
    bool enabled(const char* name) const
    {
        if (auto* b = w->findChild<QWidget*>(QString::fromLatin1(name)))
            return b->isEnabled();
        auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
        return a && a->isEnabled();
    }
    void press(const char* button)
    {
        auto* b = w->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        // Requiring the button to be enabled keeps a click on a disabled button from passing
        // without effect.
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void trigger(const char* item)
    {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
};

}  // namespace lumtrex::test
