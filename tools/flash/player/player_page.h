// The HTML page the player runs in (served from memory by FlashScheme).
#pragma once

#include <QByteArray>

namespace lumtrex {

QByteArray player_page();

}  // namespace lumtrex
