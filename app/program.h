// The desktop program: creates the windows once, in their fixed order, and runs
// the event loop until the main window closes.
#pragma once

namespace lumtrex {

int run_program(int argc, char** argv);

}  // namespace lumtrex
