#include "cli/commands.h"
#include "cli/cli_common.h"

namespace lumtrex::cli {

int cmd_info(const QStringList&)
{
    err_line(QStringLiteral("lumtrex-cli: info is not built yet"));
    return 2;
}

}  // namespace lumtrex::cli
