// The editor's batch run as a module of its own. It draws text, which needs
// Qt's Gui library and a Gui application; loading them costs more than any other
// command takes, so lumtrex-cli opens this module only for `edit`.
#pragma once

namespace lumtrex::cli {

struct EditModule {
    int version;
    // Creates the Gui application and runs `edit` on argv[2...]; the exit status.
    int (*run)(int& argc, char** argv);
};

constexpr int kEditModuleVersion = 1;
constexpr const char* kEditModule = "lumtrex_cli_edit.so";
constexpr const char* kEditEntry = "lumtrex_cli_edit";

}  // namespace lumtrex::cli
