// Every message box and standard dialog of the program goes through this
// interface, so that the core can report to the user without knowing about
// windows and tests can read and answer every prompt.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace lumtrex {

class Prompt {
public:
    virtual ~Prompt() = default;
    // A plain message box.
    virtual void tell(const QString& text, const QString& caption = {}) = 0;
    // A warning box (caption "警告" unless another is given).
    virtual void warn(const QString& text, const QString& caption = QStringLiteral("警告")) = 0;
    virtual bool ask_yes_no(const QString& text, const QString& caption = {}) = 0;
    virtual bool ask_ok_cancel(const QString& text, const QString& caption = {}) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> input_text(const QString& caption, const QString& label,
                                              const QString& preset) = 0;
    virtual std::optional<QColor> choose_colour(const QColor& initial) = 0;
    virtual std::optional<QString> open_file(const QString& caption, const QString& filter) = 0;
    virtual std::optional<QString> save_file(const QString& caption, const QString& filter) = 0;
    // A save dialog over several file types ("Name|*.a|Name|*.b"): the name as
    // typed, and in `type` the index of the type the user chose.
    virtual std::optional<QString> save_file_of_type(const QString& caption, const QString& filter, int& type)
    {
        type = 0;
        return save_file(caption, filter);
    }
    virtual std::optional<QString> choose_folder(const QString& caption) = 0;
};

// Test double: records every text shown and answers from scripted queues
// (questions default to yes/OK, inputs to nullopt when the queue is empty).
class RecordingPrompt : public Prompt {
public:
    QStringList shown;  // every text, in order
    std::deque<bool> answers;
    std::deque<std::optional<QString>> texts;
    int save_type = 0;  // the file type save_file_of_type answers with

    void tell(const QString& text, const QString& = {}) override { shown << text; }
    void warn(const QString& text, const QString& = QStringLiteral("警告")) override { shown << text; }
    bool ask_yes_no(const QString& text, const QString& = {}) override { return answer(text); }
    bool ask_ok_cancel(const QString& text, const QString& = {}) override { return answer(text); }
    std::optional<QString> input_text(const QString&, const QString& label, const QString&) override
    {
        return text(label);
    }
    std::optional<QColor> choose_colour(const QColor& initial) override { return initial; }
    std::optional<QString> open_file(const QString& caption, const QString&) override { return text(caption); }
    std::optional<QString> save_file(const QString& caption, const QString&) override { return text(caption); }
    std::optional<QString> save_file_of_type(const QString& caption, const QString&, int& type) override
    {
        type = save_type;
        return text(caption);
    }
    std::optional<QString> choose_folder(const QString& caption) override { return text(caption); }

private:
    bool answer(const QString& q)
    {
        shown << q;
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> text(const QString& q)
    {
        shown << q;
        if (texts.empty())
            return std::nullopt;
        // Taken apart rather than copied whole: GCC 12 mistakes a copied
        // optional<QString> for an uninitialised one.
        const bool has = texts.front().has_value();
        const QString value = has ? *texts.front() : QString();
        texts.pop_front();
        if (!has)
            return std::nullopt;
        return value;
    }
};

}  // namespace lumtrex
