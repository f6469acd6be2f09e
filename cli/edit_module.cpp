// The one exported function of the edit module (see edit_module.h).
#include "cli/commands.h"
#include "cli/edit_module.h"
#include "cli/language.h"
#include "imaging/files/native_path.h"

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
    lumtrex::cli::install_translation();
    // The arguments left after Qt took its own, file names kept byte for byte;
    // the first two are the program and "edit".
    return lumtrex::cli::cmd_edit(lumtrex::paths_from_native(argc, argv, 2));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const lumtrex::cli::EditModule* lumtrex_cli_edit()
{
    static const lumtrex::cli::EditModule table = {lumtrex::cli::kEditModuleVersion, run_edit};
    return &table;
}
