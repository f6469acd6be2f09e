/*
 * Supplies the player factory, which here always returns no player.
 */
#include "app/flash_player.h"

namespace lumtrex {

std::unique_ptr<FlashPlayer> create_flash_player() { return nullptr; }

}  // namespace lumtrex
