// The questions of a file operation in the real windows: each one answerable
// with the keyboard and the mouse while the progress dialog is about, and a
// stop that really stops, leaving the target as it was.
#include "platform/file_operation.h"
#include "tests/app/window_fixture.h"
#include "ui/file_op_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace lumtrex {
namespace {

using test::read_all;
using test::write_all;

// Answers the program's message boxes as a user does: after reading for a
// moment, with a key or a click that goes through the window system, so that a
// box another modal window covers does not get it. A box that ignores its
// answer is closed by force after a while (and counted), so a test never hangs.
class BoxAnswerer : public QObject {
public:
    struct Answer {
        Qt::Key key = Qt::Key_Escape;
        QMessageBox::StandardButton click = QMessageBox::NoButton;  // clicked instead of the key
    };
    std::deque<Answer> answers;  // one per box, in order; Escape when used up
    QStringList texts;           // every box answered
    QStringList covered;         // boxes that were not the window on top when answered
    int stuck = 0;               // boxes that ignored their answer

    BoxAnswerer()
    {
        connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::poll);
        timer_.start(50);
    }

private:
    void poll()
    {
        if (box_ && box_->isVisible()) {
            if (!answered_ && seen_.elapsed() >= 700) {
                answer();
            } else if (answered_ && since_.elapsed() >= 1500) {
                ++stuck;
                box_->done(QMessageBox::No);
            }
            return;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->isVisible() && box != box_) {
                box_ = box;
                answered_ = false;
                seen_.start();
                return;
            }
        }
    }
    void answer()
    {
        texts << box_->text();
        if (QApplication::activeModalWidget() != box_)
            covered << box_->text();
        const Answer a = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        answered_ = true;
        since_.start();
        if (a.click != QMessageBox::NoButton) {
            QAbstractButton* b = box_->button(a.click);
            QTest::mouseClick(box_->windowHandle(), Qt::LeftButton, {}, b->mapTo(box_, b->rect().center()));
        } else {
            QTest::keyClick(box_->windowHandle(), a.key);
        }
    }

    QTimer timer_;
    QPointer<QMessageBox> box_;
    bool answered_ = false;
    QElapsedTimer seen_, since_;
};

class FileOpQuestions : public test::WindowFixture {
protected:
    QString other = tmp.file(QStringLiteral("other"));
    void SetUp() override
    {
        WindowFixture::SetUp();
        dialog_prompt = true;
        QDir().mkpath(other);
    }
    void copy_from_other(const QString& name)
    {
        go(other);
        select({name});
        press("ToolButton6");
        go(folder);
    }
};

TEST_F(FileOpQuestions, EveryQuestionIsAnswerableByKeysAndMouse)
{
    write(QStringLiteral("a.txt"), "old");
    ASSERT_TRUE(write_all(other + QStringLiteral("/a.txt"), "new"));
    QDir().mkpath(file(QStringLiteral("sub/deeper")));
    write(QStringLiteral("sub/deeper/c.txt"), "c");
    open();
    const QString replace = QStringLiteral("此位置已经包含名为“a.txt”的文件。\n是否替换它？");

    {
        SCOPED_TRACE("paste onto an existing name, Escape");
        BoxAnswerer user;
        copy_from_other(QStringLiteral("a.txt"));
        press("ToolButton10");
        EXPECT_EQ(user.texts, QStringList{replace});
        EXPECT_TRUE(user.covered.isEmpty());
        EXPECT_EQ(user.stuck, 0);
        EXPECT_EQ(read_all(file(QStringLiteral("a.txt"))), QByteArray("old"));
    }
    {
        SCOPED_TRACE("paste onto an existing name, Yes clicked");
        BoxAnswerer user;
        user.answers = {{Qt::Key_unknown, QMessageBox::Yes}};
        press("ToolButton10");
        EXPECT_EQ(user.texts, QStringList{replace});
        EXPECT_TRUE(user.covered.isEmpty());
        EXPECT_EQ(user.stuck, 0);
        EXPECT_EQ(read_all(file(QStringLiteral("a.txt"))), QByteArray("new"));
    }
    {
        SCOPED_TRACE("a folder pasted into itself, Enter on both messages");
        BoxAnswerer user;
        user.answers = {{Qt::Key_Return}, {Qt::Key_Return}};
        select({QStringLiteral("sub")});
        press("ToolButton6");
        select({QStringLiteral("sub")});  // one folder selected: the paste goes into it
        press("ToolButton10");
        ASSERT_EQ(user.texts.size(), 2) << user.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(user.texts[0].contains(QStringLiteral("它自己的里面")));
        EXPECT_EQ(user.texts[1], QString::fromUtf8(kFileOpFailedText));
        EXPECT_TRUE(user.covered.isEmpty());
        EXPECT_EQ(user.stuck, 0);
        EXPECT_EQ(QDir(file(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("deeper")});
    }
    {
        SCOPED_TRACE("delete, Escape");
        BoxAnswerer user;
        select({QStringLiteral("a.txt")});
        press("ToolButton12");
        ASSERT_EQ(user.texts.size(), 1);
        EXPECT_TRUE(user.texts[0].startsWith(QStringLiteral("确实要永久删除")));
        EXPECT_TRUE(user.covered.isEmpty());
        EXPECT_EQ(user.stuck, 0);
        EXPECT_EQ(read_all(file(QStringLiteral("a.txt"))), QByteArray("new"));
    }
}

// The progress dialog steps aside while a question is open and comes back
// after it; once cancelled it stays away and every later report says stop.
TEST(FileOpDialogTest, StepsAsideForQuestionsAndStaysCancelled)
{
    class SeeingPrompt : public RecordingPrompt {
    public:
        QProgressDialog* dialog = nullptr;
        QList<bool> dialog_shown;  // whether the progress dialog showed at each question
        bool ask_yes_no(const QString& text, const QString& caption) override
        {
            dialog_shown << dialog->isVisible();
            return RecordingPrompt::ask_yes_no(text, caption);
        }
    };
    SeeingPrompt prompt;
    FileOpDialog ui(prompt, QStringLiteral("拷贝文件"), nullptr);
    prompt.dialog = ui.dialog();
    EXPECT_TRUE(ui.progress(0, 100));
    EXPECT_FALSE(ui.dialog()->isVisible());  // a short operation shows nothing
    QTest::qWait(450);
    EXPECT_TRUE(ui.progress(10, 100));
    ASSERT_TRUE(ui.dialog()->isVisible());

    EXPECT_TRUE(ui.confirm_overwrite(QStringLiteral("/x/a.txt"), false));
    EXPECT_EQ(prompt.dialog_shown, QList<bool>{false});
    EXPECT_TRUE(ui.dialog()->isVisible());

    auto* cancel = ui.dialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    for (int done : {20, 30, 100}) {
        EXPECT_FALSE(ui.progress(done, 100));
        EXPECT_FALSE(ui.dialog()->isVisible());
    }
}

// A stop that came while the overwrite question was open wins over its yes:
// the target keeps its content and the source stays, also for an empty file,
// which reports no progress of its own before it would take the target's name.
TEST(FileOpStop, StopDuringTheQuestionLeavesTheTargetUntouched)
{
    class StopWhileAsked : public FileOpUi {
    public:
        bool asked = false;
        bool confirm_delete(int, const QString&) override { return true; }
        bool confirm_overwrite(const QString&, bool) override
        {
            asked = true;  // the user pressed stop, then answered yes
            return true;
        }
        bool progress(std::int64_t, std::int64_t) override { return !asked; }
        void error(const QString&) override {}
    };
    struct Case {
        const char* name;
        FileOp op;
        QByteArray content;
    };
    const Case cases[] = {
        {"copy", FileOp::Copy, "new"},
        {"copy of an empty file", FileOp::Copy, ""},
        {"move", FileOp::Move, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const QString src = tmp.file(QStringLiteral("a.txt"));
        QDir().mkpath(tmp.file(QStringLiteral("dst")));
        const QString dst = tmp.file(QStringLiteral("dst/a.txt"));
        ASSERT_TRUE(write_all(src, c.content));
        ASSERT_TRUE(write_all(dst, "old"));
        StopWhileAsked ui;
        EXPECT_EQ(file_operation(c.op, {src}, tmp.file(QStringLiteral("dst")), ui), kFileOpCancelled);
        EXPECT_TRUE(ui.asked);
        EXPECT_EQ(read_all(dst), QByteArray("old"));
        EXPECT_EQ(read_all(src), c.content);
        EXPECT_EQ(QDir(tmp.file(QStringLiteral("dst"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("a.txt")});
    }
}

}  // namespace
}  // namespace lumtrex
