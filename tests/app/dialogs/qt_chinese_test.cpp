// Qt's standard buttons and dialogs speak Chinese once the program has loaded
// Qt's Chinese translation, whatever the locale the tests run under; message
// boxes carry the captions the program gives them.
#include "ui/dialog_prompt.h"
#include "ui/qt_chinese.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace lumtrex {
namespace {

// Button texts without their mnemonic: "是(&Y)" reads "是".
QString shown(QString text)
{
    // The parenthesised form goes first: stripping only '&' would turn "是(&Y)" into "是(Y)". Any
    // '&' left after that, as in "&Yes", is then dropped.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

bool has_cjk(const QString& text)
{
    // One character from U+4E00–U+9FFF (the CJK Unified Ideographs block) is enough to count the
    // text as Chinese.
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

// Runs `look` on the message box the prompt opens, then presses `answer`.
void on_next_box(std::function<void(QMessageBox&)> look, QMessageBox::StandardButton answer)
{
    // A zero-delay timer fires only once an event loop runs. Here that is the modal loop the
    // prompt call enters, so it must be scheduled before that call.
    QTimer::singleShot(0, [look, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_NE(box, nullptr);
        look(*box);
        // Clicking the button closes the box and ends its modal loop, so the blocking prompt call
        // returns.
        box->button(answer)->click();
    });
}

// One prompt kind per entry: which prompt to call, its two buttons, and the Chinese text each
// button must read.
struct ButtonCase {
    bool yes_no;
    QMessageBox::StandardButton first, second;
    const char* first_text;
    const char* second_text;
};

TEST(QtChinese, QuestionBoxesReadChinese)
{
    // Without the translation installed, the standard buttons would keep their source-language
    // texts and every comparison below would fail.
    ASSERT_TRUE(install_qt_chinese());
    DialogPrompt prompt;
    const ButtonCase cases[] = {
        {true, QMessageBox::Yes, QMessageBox::No, "是", "否"},
        {false, QMessageBox::Ok, QMessageBox::Cancel, "确定", "取消"},
    };
    for (const ButtonCase& c : cases) {
        QString first, second, title;
        // The test always answers with the second button (No or Cancel), which is why the prompt
        // must return false.
        on_next_box(
            [&](QMessageBox& box) {
                first = shown(box.button(c.first)->text());
                second = shown(box.button(c.second)->text());
                title = box.windowTitle();
            },
            c.second);
        const QString text = QStringLiteral("所画内容将全部清除？");
        const bool answer = c.yes_no ? prompt.ask_yes_no(text, QStringLiteral("警告"))
                                     : prompt.ask_ok_cancel(text, QStringLiteral("提示！"));
        EXPECT_FALSE(answer);
        EXPECT_EQ(first, QString::fromUtf8(c.first_text));
        EXPECT_EQ(second, QString::fromUtf8(c.second_text));
        EXPECT_EQ(title, c.yes_no ? QStringLiteral("警告") : QStringLiteral("提示！"));
    }
}

TEST(QtChinese, MessageBoxCaptions)
{
    ASSERT_TRUE(install_qt_chinese());
    // The old name is saved so the change below does not leak into later tests.
    const QString old_name = QApplication::applicationName();
    // This name is what the plain message's caption is expected to equal.
    QApplication::setApplicationName(QStringLiteral("Lumtrex"));
    DialogPrompt prompt;
    // A warning's caption is "警告" unless another is given; a plain message's
    // is the program's title.
    struct Case {
        std::function<void()> show;
        const char* caption;
    } cases[] = {
        {[&] { prompt.warn(QStringLiteral("文件打开出错！")); }, "警告"},
        {[&] { prompt.warn(QStringLiteral("x"), QStringLiteral("拷贝文件")); }, "拷贝文件"},
        {[&] { prompt.tell(QStringLiteral("位置只能是数字！")); }, "Lumtrex"},
    };
    for (const Case& c : cases) {
        QString title, ok;
        on_next_box(
            [&](QMessageBox& box) {
                title = box.windowTitle();
                ok = shown(box.button(QMessageBox::Ok)->text());
            },
            QMessageBox::Ok);
        // The prompt call blocks until the scheduled lambda clicks Ok.
        c.show();
        EXPECT_EQ(title, QString::fromUtf8(c.caption));
        EXPECT_EQ(ok, QStringLiteral("确定"));
    }
    QApplication::setApplicationName(old_name);
}

TEST(QtChinese, FileDialogReadsChinese)
{
    ASSERT_TRUE(install_qt_chinese());
    // Both accept modes are checked, since the accept button's text depends on the mode.
    for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("打开"), QString(), QStringLiteral("*.jpg"));
        // Only the Qt-drawn dialog has child widgets that findChild can reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        const auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QAbstractButton* b : buttons)
            EXPECT_TRUE(has_cjk(b->text())) << b->text().toStdString();
        // The labels of the dialog's own fields ("文件名称：", "文件类型：", ...).
        int chinese_labels = 0, labels = 0;
        for (const QLabel* l : dialog.findChildren<QLabel*>()) {
            // Empty labels carry no text to translate, so they are left out of both counts.
            if (l->text().isEmpty())
                continue;
            ++labels;
            chinese_labels += has_cjk(l->text());
        }
        EXPECT_GT(labels, 0);
        // Every label with text must contain a Chinese character, not merely some of them.
        EXPECT_EQ(chinese_labels, labels);
    }
    // The "Type" column names folders in Chinese too.
    QFileSystemModel model;
    const QModelIndex here = model.index(QDir::tempPath());
    // The model reports a directory's type with the translated "Folder" text.
    EXPECT_EQ(model.type(here), QStringLiteral("文件夹"));
}

}  // namespace
}  // namespace lumtrex
