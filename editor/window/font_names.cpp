#include "editor/window/font_names.h"

#include "editor/text_font.h"

#include <QFontDatabase>

namespace lumtrex {

QStringList screen_font_names()
{
    QStringList names = QFontDatabase::families();
    // The face the stamps start with is always offered, even where the system
    // lacks it: the render then draws it with the default face.
    const QString preferred = default_face();
    if (!names.contains(preferred))
        names.prepend(preferred);
    return names;
}

}  // namespace lumtrex
