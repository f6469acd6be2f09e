/*
 * Gives the Flash export window its access to flash_ok and the save options. open_flash_export
 * hides the preview's movie, when Flash works, before opening the window.
 */
#include "app/hosts/flash_export_host.h"

#include "app/preview/preview_pane.h"
#include "app/window/main_window.h"

namespace lumtrex {

FlashExportHost flash_export_host(MainWindow& w)
{
    FlashExportHost h;
    h.flash_ok = [&w] { return w.state().flash_ok; };
    // This only ever clears the flag; nothing here sets it true again.
    h.flash_failed = [&w] { w.state().flash_ok = false; };
    h.save_options = [&w] { return w.state().save_options(); };
    return h;
}

void open_flash_export(MainWindow& w, FlashExportWindow& form10)
{
    if (w.state().flash_ok)
        w.preview()->hide_flash();
    form10.open_from_main(w.selected_paths());
}

}  // namespace lumtrex
