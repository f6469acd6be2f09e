// The font faces offered by the stamp pages: every family of the system, sorted.
#pragma once

#include <QStringList>

namespace lumtrex {

QStringList screen_font_names();

}  // namespace lumtrex
