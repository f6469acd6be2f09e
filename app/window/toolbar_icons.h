// Icons of the toolbar and the header buttons: the freely licensed Adwaita theme
// where it is installed, otherwise a small drawn badge with the caption's first
// character, so that a button never goes without a picture.
#pragma once

#include <QIcon>
#include <QString>

namespace lumtrex {

// Uses the Adwaita theme when the desktop names no theme of its own.
void use_icon_theme();
// The icon of a control by object name; `caption` gives the fallback's character.
QIcon control_icon(const QString& object_name, const QString& caption);

}  // namespace lumtrex
