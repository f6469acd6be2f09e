#include "cli/commands.h"
#include "cli/cli_common.h"

namespace lumtrex::cli {

int cmd_convert(const QStringList&)
{
    err_line(QStringLiteral("lumtrex-cli: convert is not built yet"));
    return 2;
}

}  // namespace lumtrex::cli
