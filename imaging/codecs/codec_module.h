// Opening the codec modules: parts of the program built as shared modules of
// their own because the libraries they rest on cost more to load than most
// commands take. Each module exports one function that returns a table of entry
// points whose first member is the table's version; the program opens a module
// at the first call that needs it.
#pragma once

#include <QString>

namespace lumtrex {

// Finds the module `file_name` (beside the program when installed, where the build
// put it in the build tree), opens it, calls `entry` and checks that the table it
// returns starts with `version`. Returns the table, or nullptr with the reason in
// `error`. The module stays loaded for the life of the process.
const void* open_codec_module(const char* file_name, const char* entry, int version, QString& error);

}  // namespace lumtrex
