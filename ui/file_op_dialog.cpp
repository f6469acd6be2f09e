#include "ui/file_op_dialog.h"

#include "imaging/files/native_path.h"
#include "imaging/prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace lumtrex {

namespace {
constexpr int kSteps = 1000;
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
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Short operations finish before the dialog would show.
    dialog_->setMinimumDuration(400);
    dialog_->setValue(0);
}

FileOpDialog::~FileOpDialog() = default;

bool FileOpDialog::confirm_delete(int count, const QString& first)
{
    const QString text = count == 1 ? QStringLiteral("确实要永久删除“%1”吗？").arg(path_for_display(first))
                                    : QStringLiteral("确实要永久删除这 %1 项吗？").arg(count);
    return prompt_.ask_yes_no(text, QStringLiteral("确认删除"));
}

bool FileOpDialog::confirm_overwrite(const QString& target, bool folder)
{
    const QString name = path_for_display(QFileInfo(target).fileName());
    const QString text = folder ? QStringLiteral("此位置已经包含名为“%1”的文件夹。\n是否将两个文件夹合并？").arg(name)
                                : QStringLiteral("此位置已经包含名为“%1”的文件。\n是否替换它？").arg(name);
    return prompt_.ask_yes_no(text, QStringLiteral("确认替换"));
}

bool FileOpDialog::progress(std::int64_t done, std::int64_t total)
{
    const int value = total > 0 ? int(done * kSteps / total) : kSteps;
    if (value != dialog_->value())
        dialog_->setValue(value);
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void FileOpDialog::error(const QString& text) { prompt_.warn(path_for_display(text), dialog_->windowTitle()); }

}  // namespace lumtrex
