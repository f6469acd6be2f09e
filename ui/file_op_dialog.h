// The progress dialog of a file operation: one progress bar and a cancel button,
// no file names; questions and errors go through the program's prompt.
//
// The progress dialog is modal, so it steps aside while a question or an error
// is shown (it would otherwise block the very box that asks) and comes back
// afterwards. It shows itself only from progress(), once the operation has run
// for a moment, never from a timer that could fire while a question is open.
#pragma once

#include "platform/file_operation.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace lumtrex {

class Prompt;

class FileOpDialog : public FileOpUi {
public:
    // `title`: "拷贝文件", "删除文件", ...
    FileOpDialog(Prompt& prompt, const QString& title, QWidget* owner);
    ~FileOpDialog() override;

    bool confirm_delete(int count, const QString& first) override;
    bool confirm_overwrite(const QString& target, bool folder) override;
    bool progress(std::int64_t done, std::int64_t total) override;
    void error(const QString& text) override;

    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    // Runs `ask` with the progress dialog out of the way.
    bool aside(const std::function<bool()>& ask);

    Prompt& prompt_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer running_;
};

}  // namespace lumtrex
