// How the Flash export window meets the main window: flash_ok, the settings of
// the files written, and the menu command that opens the window.
#pragma once

#include "tools/flash/window/flash_export_window.h"

namespace lumtrex {

class MainWindow;

FlashExportHost flash_export_host(MainWindow& w);

// "导出FLASH序列与制作GIF动画": the main window's own movie is put away, then the
// window opens on the first selected entry.
void open_flash_export(MainWindow& w, FlashExportWindow& form10);

}  // namespace lumtrex
