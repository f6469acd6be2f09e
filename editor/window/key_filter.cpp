/*
 * Judges a key press by the text it would type. Control characters and ASCII digits pass, and any
 * other character must be in the accepted set.
 */
#include "editor/window/key_filter.h"

#include <QKeyEvent>

namespace lumtrex {

bool KeyFilter::allows(const QString& accepted, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;  // backspace, Ctrl+V and the like
        if (!c.isDigit() && !accepted.contains(c))
            return false;
        // QChar::isDigit is true for digits of many scripts, so only '0' to '9' are kept.
        if (c.isDigit() && c.unicode() > '9')
            return false;  // digits of other scripts
    }
    return true;
}

bool KeyFilter::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl and Alt chords are left alone so that shortcuts work; pasted text is therefore not
        // checked by this filter. Returning true drops the key.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !allows(accepted_, k->text()))
            return true;
    }
    return QObject::eventFilter(obj, e);
}

}  // namespace lumtrex
