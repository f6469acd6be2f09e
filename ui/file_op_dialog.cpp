/*
 * Presents a file operation through a window-modal QProgressDialog that the operation drives
 * itself. Each progress() call scales the counts onto the bar, shows the dialog once the delay has
 * passed and pumps events so the cancel button can respond. Questions and errors go through the
 * Prompt and are wrapped in aside(), so the modal progress dialog is hidden while they are open.
 */
#include "ui/file_op_dialog.h"

#include "imaging/files/native_path.h"
#include "imaging/prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <limits>

namespace lumtrex {

namespace {
// The bar's fixed range; counts of any size are scaled onto 0..kSteps so they fit an int.
constexpr int kSteps = 1000;
// Short operations finish before the dialog would show.
constexpr qint64 kShowAfterMs = 400;
}

FileOpDialog::FileOpDialog(Prompt& prompt, const QString& title, QWidget* owner)
    : prompt_(prompt), dialog_(std::make_unique<QProgressDialog>(owner))
{
    dialog_->setObjectName(QStringLiteral("FileOpProgress"));
    dialog_->setWindowTitle(title);
    dialog_->setLabelText(title);
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    dialog_->setRange(0, kSteps);
    dialog_->setWindowModality(Qt::WindowModal);
    // Reaching the maximum neither hides nor resets the dialog, so it stays until its owner
    // destroys it.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // QProgressDialog's own timer would show the dialog whenever it fires, also
    // over an open question; progress() shows it instead.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setValue(0);
    running_.start();
}

FileOpDialog::~FileOpDialog() = default;

bool FileOpDialog::aside(const std::function<bool()>& ask)
{
    const bool shown = dialog_->isVisible();
    if (shown)
        dialog_->hide();
    const bool answer = ask();
    // After a cancel the dialog stays hidden.
    if (shown && !dialog_->wasCanceled()) {
        dialog_->show();
        dialog_->raise();
    }
    return answer;
}

bool FileOpDialog::confirm_delete(int count, const QString& first)
{
    const QString text = count == 1 ? QStringLiteral("确实要永久删除“%1”吗？").arg(path_for_display(first))
                                    : QStringLiteral("确实要永久删除这 %1 项吗？").arg(count);
    return aside([&] { return prompt_.ask_yes_no(text, QStringLiteral("确认删除")); });
}

bool FileOpDialog::confirm_overwrite(const QString& target, bool folder)
{
    const QString name = path_for_display(QFileInfo(target).fileName());
    const QString text = folder ? QStringLiteral("此位置已经包含名为“%1”的文件夹。\n是否将两个文件夹合并？").arg(name)
                                : QStringLiteral("此位置已经包含名为“%1”的文件。\n是否替换它？").arg(name);
    return aside([&] { return prompt_.ask_yes_no(text, QStringLiteral("确认替换")); });
}

bool FileOpDialog::progress(std::int64_t done, std::int64_t total)
{
    if (dialog_->wasCanceled())
        return false;
    // For example, 250 of 1000 gives 250, and a zero total shows a full bar.
    const int value = total > 0 ? int(done * kSteps / total) : kSteps;
    if (value != dialog_->value())
        dialog_->setValue(value);
    if (!dialog_->isVisible() && running_.elapsed() >= kShowAfterMs) {
        dialog_->show();
        dialog_->raise();
    }
    // Lets the dialog repaint and register a cancel click, which is checked again on return.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void FileOpDialog::error(const QString& text)
{
    aside([&] {
        prompt_.warn(path_for_display(text), dialog_->windowTitle());
        return true;
    });
}

}  // namespace lumtrex
