/*
 * Lists the main window's controls by object name, each paired with the condition that makes it
 * available and the command it runs. One command may appear under several controls with different
 * conditions. Copy, cut and delete, for example, go by FileMain on the toolbar and in the main
 * menu but by FileList in the list's menu. Previous and Next both map to Builtin and differ only
 * by their availability.
 */
#include "app/window/commands.h"

namespace lumtrex {

// The main window keeps its controls in this table's order, so inserting or moving an entry shifts
// which position each control has in that parallel list.
const std::vector<ControlEntry>& control_table()
{
    using A = Avail;
    using C = Command;
    // A function-local static is built on the first call only, thread-safely since C++11, and
    // lives until program exit.
    static const std::vector<ControlEntry> table = {
        // Toolbar.
        {"ToolButton1", A::Rename, C::Rename},
        {"ToolButton2", A::Edit, C::Edit},
        {"ToolButton19", A::Convert, C::Convert},
        {"ToolButton16", A::Previous, C::Builtin},
        {"ToolButton17", A::Next, C::Builtin},
        {"ToolButton4", A::Transforms, C::RotateCw},
        {"ToolButton14", A::Transforms, C::RotateCcw},
        {"ToolButton11", A::Transforms, C::FlipH},
        {"ToolButton15", A::Transforms, C::FlipV},
        {"ToolButton6", A::FileMain, C::Copy},
        {"ToolButton13", A::FileMain, C::Cut},
        {"ToolButton10", A::Paste, C::Paste},
        {"ToolButton12", A::FileMain, C::Delete},
        {"ToolButton8", A::Wallpaper, C::Wallpaper},
        {"ToolButton9", A::Always, C::Capture},
        // Header strip over the list.
        {"BitBtn1", A::Always, C::Builtin},
        {"BitBtn3", A::Always, C::Thumbnails},
        {"BitBtn2", A::Refresh, C::Builtin},
        // Menu "系统".
        {"N54", A::Always, C::Settings},
        {"N3", A::Always, C::Builtin},
        // Menu "编辑".
        {"N16", A::FileMain, C::Copy},
        {"N17", A::FileMain, C::Cut},
        {"N18", A::FileMain, C::Delete},
        {"N26", A::Paste, C::Paste},
        {"N35", A::Always, C::NewFolder},
        {"N20", A::QuickMain, C::QuickSelect},
        {"CtrlA1", A::Always, C::Builtin},
        {"f51", A::Always, C::Builtin},
        // Menu "工具".
        {"N37", A::Rename, C::Rename},
        {"N38", A::Edit, C::Edit},
        {"N47", A::Transforms, C::RotateCw},
        {"N48", A::Transforms, C::RotateCcw},
        {"N50", A::Transforms, C::FlipH},
        {"N51", A::Transforms, C::FlipV},
        {"N68", A::Always, C::Capture},
        {"N53", A::Wallpaper, C::Wallpaper},
        {"N39", A::Always, C::ExportList},
        {"N61", A::Convert, C::Convert},
        {"FLASH1", A::FlashPreview, C::FlashExport},
        {"N69", A::Always, C::MovieStills},
        {"GIF1", A::Always, C::GifFrames},
        // Menu "帮助".
        {"N4", A::Always, C::About},
        {"N62", A::Always, C::Help},
        // PopupMenu1: the list's menu.
        {"N5", A::QuickList, C::QuickSelect},
        {"N27", A::Always, C::Builtin},
        {"N10", A::Rename, C::Rename},
        {"N11", A::Edit, C::Edit},
        {"N28", A::FileList, C::Copy},
        {"N29", A::FileList, C::Cut},
        {"N14", A::FileList, C::Delete},
        {"N31", A::Paste, C::Paste},
        {"N34", A::Always, C::NewFolder},
        // PopupMenu2: the preview picture's menu (it opens only while a picture is shown).
        {"N66", A::Always, C::Builtin},
        {"N42", A::Always, C::Builtin},
        {"N43", A::Always, C::Builtin},
        {"N44", A::Previous, C::Builtin},
        {"N45", A::Next, C::Builtin},
    };
    // Returned as a const reference, so every caller shares this one table and none can change it.
    return table;
}

}  // namespace lumtrex
