// The help window: a read-only text about the program's functions and keys,
// shown beside the main window without blocking it.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace lumtrex {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    static QString help_text();

private:
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace lumtrex
