// The window program's prompt: every message box and standard dialog as a Qt dialog.
#pragma once

#include "imaging/prompt.h"

#include <QPointer>
#include <QWidget>

namespace lumtrex {

class DialogPrompt : public Prompt {
public:
    explicit DialogPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the dialogs are centred on.
    void set_parent(QWidget* parent) { parent_ = parent; }

    void tell(const QString& text, const QString& caption = {}) override;
    void warn(const QString& text, const QString& caption = QStringLiteral("警告")) override;
    bool ask_yes_no(const QString& text, const QString& caption = {}) override;
    bool ask_ok_cancel(const QString& text, const QString& caption = {}) override;
    std::optional<QString> input_text(const QString& caption, const QString& label,
                                      const QString& preset) override;
    std::optional<QColor> choose_colour(const QColor& initial) override;
    std::optional<QString> open_file(const QString& caption, const QString& filter) override;
    std::optional<QString> save_file(const QString& caption, const QString& filter) override;
    std::optional<QString> save_file_of_type(const QString& caption, const QString& filter, int& type) override;
    std::optional<QString> choose_folder(const QString& caption) override;

    // A file-dialog filter in either form, "Name|*.a;*.b|..." or Qt's
    // "Name (*.a *.b);;...", as Qt's form.
    static QString qt_filter(const QString& filter);

private:
    QPointer<QWidget> parent_;
};

}  // namespace lumtrex
