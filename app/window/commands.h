// The main window's commands: which tool each control runs and when it is
// available. One table lists every toolbar button and menu item once.
#pragma once

#include <cstddef>
#include <vector>

namespace lumtrex {

// Commands the tool windows provide. A control bound to one of them stays
// disabled until its tool is plugged in. Builtin: the main window's own.
enum class Command {
    Builtin,
    Rename,
    Edit,
    Convert,
    RotateCw,
    RotateCcw,
    FlipH,
    FlipV,
    Copy,
    Cut,
    Paste,
    Delete,
    Wallpaper,
    Capture,
    QuickSelect,  // the quick-selection submenus are filled by their tool
    NewFolder,
    ExportList,
    FlashExport,
    MovieStills,
    GifFrames,
    Thumbnails,
    Settings,
    About,
    Help,
    Count
};
constexpr std::size_t kCommandCount = std::size_t(Command::Count);

// When a control is available (besides its tool being plugged in).
enum class Avail {
    Always,
    Rename,       // two or more items selected
    Edit,         // a picture of the editor's kinds is shown
    Convert,      // a picture is shown
    Previous,     // a file is selected and the first item is not yet reached
    Next,         // a file is selected and the last item is not yet reached
    Transforms,   // as Edit
    FileMain,     // copy, cut, delete on the toolbar and in the main menu: an item is selected
    FileList,     // copy, cut, delete in the list's menu: a file is selected
    Paste,        // after copy or cut
    Wallpaper,    // a picture is shown
    QuickMain,    // a file is selected
    QuickList,    // an item is selected when the list's menu opens
    FlashPreview, // a Flash movie is in the preview
    Refresh,      // no refresh of the thumbnails is under way
    Count
};
constexpr std::size_t kAvailCount = std::size_t(Avail::Count);

struct ControlEntry {
    const char* name;  // object name of the button, menu item or submenu
    Avail avail;
    Command command;
};

// Every toolbar button, header button and menu item of the main window.
const std::vector<ControlEntry>& control_table();

}  // namespace lumtrex
