// Folders the program keeps its own files in.
#pragma once

#include <QString>

namespace lumtrex {

// The folder of the files that ship with the program (pattern frames, sample
// pictures): <prefix>/share/lumtrex for an installed program, else the
// executable's own folder (a build tree).
QString bundled_folder();
// The program's folder (capture files, file-list export, pattern frames): the
// executable's folder when it is writable and the program is not installed,
// else $XDG_DATA_HOME/Lumtrex (created), where the bundled files are copied on
// first use; files already there are kept.
QString program_folder();
// The data folder $XDG_DATA_HOME/Lumtrex (created when missing); also the system
// folder the wallpaper file goes to.
QString data_folder();

}  // namespace lumtrex
