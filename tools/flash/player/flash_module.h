// The table of entry points that the Flash player module exports, shared by the
// module and the program that opens it.
#pragma once

#include <QString>

namespace lumtrex {

class FlashPlayer;

inline constexpr char kFlashModuleFile[] = "liblumtrex_flash.so";
inline constexpr char kFlashModuleEntry[] = "lumtrex_flash_module";
inline constexpr int kFlashModuleVersion = 1;

struct FlashModule {
    int version;
    // A new player, or nullptr with the reason in *error.
    FlashPlayer* (*create)(QString* error);
};

}  // namespace lumtrex
