// The command line's prompt.
#pragma once

#include "imaging/prompt.h"

namespace lumtrex {

// Writes every text to standard error, in the run's language (cli/language.h), and answers every question with its default
// (OK / yes): the command line's prompt. Given a subject (the file being worked
// on), every line starts with it, so each failure line names its file.
class StderrPrompt : public Prompt {
public:
    explicit StderrPrompt(QString subject = {}) : subject_(std::move(subject)) {}
    void tell(const QString& text, const QString& caption = {}) override;
    void warn(const QString& text, const QString& caption = QStringLiteral("警告")) override;
    bool ask_yes_no(const QString& text, const QString& caption = {}) override;
    bool ask_ok_cancel(const QString& text, const QString& caption = {}) override;
    std::optional<QString> input_text(const QString& caption, const QString& label,
                                      const QString& preset) override;
    std::optional<QColor> choose_colour(const QColor& initial) override;
    std::optional<QString> open_file(const QString& caption, const QString& filter) override;
    std::optional<QString> save_file(const QString& caption, const QString& filter) override;
    std::optional<QString> choose_folder(const QString& caption) override;

    // The last text told, warned or asked (the reason a file failed, where the
    // core told one); empty when nothing was.
    const QString& said() const { return said_; }
    // How many texts were told, warned or asked so far.
    int said_count() const { return said_count_; }

private:
    void print(const QString& message);
    QString subject_;
    QString said_;
    int said_count_ = 0;
};

}  // namespace lumtrex
