#include "cli/commands.h"
#include "cli/cli_common.h"

namespace lumtrex::cli {

int cmd_gif_frames(const QStringList&)
{
    err_line(QStringLiteral("lumtrex-cli: gif-frames is not built yet"));
    return 2;
}

int cmd_gif(const QStringList&)
{
    err_line(QStringLiteral("lumtrex-cli: gif is not built yet"));
    return 2;
}

}  // namespace lumtrex::cli
