// The main window as the converter window sees it.
#pragma once

#include "tools/convert/window/convert_host.h"

namespace lumtrex {

class MainWindow;

ConvertHost convert_host(MainWindow& main);

}  // namespace lumtrex
