// The one exported function of the edit module (see edit_module.h).
#include "cli/commands.h"
#include "cli/edit_module.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

int run_edit(int& argc, char** argv)
{
    // No window is ever shown, so the offscreen platform serves where no
    // display is set.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();  // the program
    args.removeFirst();  // "edit"
    return lumtrex::cli::cmd_edit(args);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const lumtrex::cli::EditModule* lumtrex_cli_edit()
{
    static const lumtrex::cli::EditModule table = {lumtrex::cli::kEditModuleVersion, run_edit};
    return &table;
}
