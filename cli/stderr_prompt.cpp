/*
 * Answers the core's prompts with no one to ask. Each text is translated, remembered and written
 * as one standard error line. Yes/no and OK/cancel questions return true, text input returns its
 * preset and colour choice returns the initial colour, while file and folder choices return
 * nothing.
 */
#include "cli/stderr_prompt.h"

#include "cli/cli_common.h"
#include "cli/language.h"

namespace lumtrex {

void StderrPrompt::print(const QString& message)
{
    // The core's message in the run's language.
    const QString text = cli::core_text(message);
    // Stored before printing, so said() gives the translated text and said_count() counts every
    // told, warned or asked text, even one with an empty subject.
    said_ = text;
    ++said_count_;
    cli::err_line(subject_.isEmpty() ? text : subject_ + QStringLiteral(": ") + text);
}

void StderrPrompt::tell(const QString& text, const QString&) { print(text); }
void StderrPrompt::warn(const QString& text, const QString&) { print(text); }
bool StderrPrompt::ask_yes_no(const QString& text, const QString&)
{
    print(text);
    return true;
}
bool StderrPrompt::ask_ok_cancel(const QString& text, const QString&)
{
    print(text);
    return true;
}
std::optional<QString> StderrPrompt::input_text(const QString&, const QString&, const QString& preset)
{
    return preset;
}
std::optional<QColor> StderrPrompt::choose_colour(const QColor& initial) { return initial; }
std::optional<QString> StderrPrompt::open_file(const QString&, const QString&) { return std::nullopt; }
std::optional<QString> StderrPrompt::save_file(const QString&, const QString&) { return std::nullopt; }
std::optional<QString> StderrPrompt::choose_folder(const QString&) { return std::nullopt; }

}  // namespace lumtrex
