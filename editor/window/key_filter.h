// Drops key presses that would type a character outside an edit's accepted
// set; backspace, editing keys and shortcuts (paste included) pass.
#pragma once

#include <QObject>
#include <QString>

namespace lumtrex {

class KeyFilter : public QObject {
public:
    KeyFilter(const QString& accepted, QObject* parent) : QObject(parent), accepted_(accepted) {}
    // True when typing `text` into an edit with this set is allowed.
    static bool allows(const QString& accepted, const QString& text);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString accepted_;
};

}  // namespace lumtrex
