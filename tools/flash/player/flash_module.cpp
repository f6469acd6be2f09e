// The Flash player as a module of its own: the web engine it rests on is large,
// so the program opens this only when a Flash movie is first shown.
#include "tools/flash/player/flash_module.h"

#include "tools/flash/player/ruffle_player.h"

#include <dlfcn.h>

namespace lumtrex {
namespace {

// The engine files lie in "ruffle" beside this module.
QString engine_dir()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&engine_dir), &info) || !info.dli_fname)
        return {};
    const QString self = QString::fromLocal8Bit(info.dli_fname);
    return self.left(self.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/ruffle");
}

FlashPlayer* create(QString* error)
{
    QString why;
    auto p = RufflePlayer::create(engine_dir(), why);
    if (!p && error)
        *error = why;
    return p.release();
}

const FlashModule table{kFlashModuleVersion, &create};

}  // namespace
}  // namespace lumtrex

extern "C" __attribute__((visibility("default"))) const void* lumtrex_flash_module()
{
    return &lumtrex::table;
}
