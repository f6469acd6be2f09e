// The capture command end to end: the main window's command shows the overlay
// on a known frozen screen, the selection is written, the main list shows and
// selects the file, and the editor command runs on it.
#include "app/browser/file_list_model.h"
#include "app/hosts/capture_hand_over.h"
#include "app/window/main_window.h"
#include "imaging/prompt.h"
#include "platform/settings_store.h"
#include "tests/support/test_support.h"
#include "tools/capture/window/capture_overlay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace lumtrex {
namespace {

class CaptureCommand : public ::testing::Test {
protected:
    test::TempDir tmp;
    QString folder = tmp.file(QStringLiteral("pics"));
    QString captures = tmp.file(QStringLiteral("program"));
    RecordingPrompt prompt;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<CaptureOverlay> overlay;
    QImage screen{320, 240, QImage::Format_RGB32};

    void SetUp() override
    {
        QDir().mkpath(folder);
        QDir().mkpath(captures);
        ASSERT_TRUE(test::write_all(folder + QStringLiteral("/a.txt"), "a"));
        screen.fill(qRgb(10, 200, 30));
        MainSettings s;
        s.path = folder;
        s.hide_window = false;
        const QString ini = tmp.file(QStringLiteral("config/Lumtrex.ini"));
        SettingsStore(ini).write_main(s);
        MainWindowDeps d;
        d.prompt = &prompt;
        d.settings_file = ini;
        d.register_hot_key = false;
        w = std::make_unique<MainWindow>(d);
        QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
        w->resize(900, 600);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));

        CaptureHandOver h = capture_hand_over(*w);
        h.folder = captures;  // not the program's own folder in a test
        overlay = std::make_unique<CaptureOverlay>(prompt, h, w.get());
        w->plug(Command::Capture, [this] {
            // The overlay shows modally; the strokes come once it is up.
            QTimer::singleShot(0, overlay.get(), [this] { strokes(); });
            overlay->run(screen);
        });
    }

    std::function<void()> on_overlay;
    void strokes()
    {
        if (!overlay->isVisible()) {
            QTimer::singleShot(10, overlay.get(), [this] { strokes(); });
            return;
        }
        overlay->resize(screen.size());
        on_overlay();
    }
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(p), overlay->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay.get(), &e);
    }
    void select_and(int key)
    {
        on_overlay = [this, key] {
            mouse(QEvent::MouseButtonPress, {20, 30}, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
            QTest::keyClick(overlay.get(), Qt::Key(key));
            if (overlay->isVisible())
                QTest::keyClick(overlay.get(), Qt::Key_Escape);
        };
    }
    QStringList selected_names() const
    {
        QStringList names;
        for (int r : w->selected_rows())
            names << w->list_model()->fileName(w->row_index(r));
        return names;
    }
};

TEST_F(CaptureCommand, AcceptedCaptureOpensTheEditorOnItsFile)
{
    QStringList edited;
    // A stand-in editor that, on closing, takes the capture back as the editor does.
    w->plug(Command::Edit, [&] {
        edited = w->selected_paths();
        if (w->state().capture_open) {
            w->state().capture_open = false;
            --w->state().capture_count;
            QFile::remove(QDir(captures).filePath(QStringLiteral("ScreenCopy%1.BMP").arg(w->state().capture_count)));
            w->file_list()->selectionModel()->clearSelection();
        }
    });
    select_and(Qt::Key_Return);
    w->run_capture_command();
    const QString file = QDir(captures).filePath(QStringLiteral("ScreenCopy0.BMP"));
    EXPECT_EQ(edited, QStringList{file});
    EXPECT_EQ(w->current_folder(), QDir::cleanPath(captures));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->state().capture_count, 0);
    EXPECT_FALSE(QFile::exists(file));

    // The next capture has the same name again; without an editor it stays.
    w->plug(Command::Edit, [&] { edited = w->selected_paths(); });
    select_and(Qt::Key_Enter);
    w->run_capture_command();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(selected_names(), QStringList{QStringLiteral("ScreenCopy0.BMP")});
    EXPECT_EQ(w->state().capture_count, 1);
    EXPECT_TRUE(w->state().capture_open);
}

// The hot key while a capture started from the menu is up opens no second one.
TEST_F(CaptureCommand, NoSecondCaptureWhileOneIsOpen)
{
    int captures = 0, grabs = 0;
    w->plug(Command::Capture, [this, &captures, &grabs] {
        ++captures;
        QTimer::singleShot(0, overlay.get(), [this] { strokes(); });
        capture_screen(prompt, *overlay, [this, &grabs] {
            ++grabs;
            return ScreenGrab{screen, {}};
        });
    });
    on_overlay = [this] {
        w->hotkey_message(kHotKeyId);
        QTest::keyClick(overlay.get(), Qt::Key_Escape);
    };
    w->run_capture_command();
    EXPECT_EQ(captures, 2);  // the second command found the overlay up and left it alone
    EXPECT_EQ(grabs, 1);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(w->state().hotkey_busy);
}

TEST_F(CaptureCommand, CancelledCaptureWritesNothing)
{
    bool edited = false;
    w->plug(Command::Edit, [&] { edited = true; });
    select_and(Qt::Key_Escape);
    w->run_capture_command();
    EXPECT_FALSE(edited);
    EXPECT_FALSE(w->state().capture_open);
    EXPECT_EQ(w->state().capture_count, 0);
    EXPECT_TRUE(QDir(captures).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(w->current_folder(), QDir::cleanPath(folder));
}

}  // namespace
}  // namespace lumtrex
