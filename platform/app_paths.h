// Folders the program keeps its own files in.
#pragma once

#include <QString>

namespace lumtrex {

// The program's folder (capture files, file-list export, pattern frames): the
// executable's folder when it is writable, else $XDG_DATA_HOME/Lumtrex (created).
QString program_folder();
// The data folder $XDG_DATA_HOME/Lumtrex (created when missing); also the system
// folder the wallpaper file goes to.
QString data_folder();

}  // namespace lumtrex
