// Hands the main list's selection to the batch rename window.
#pragma once

namespace lumtrex {

class MainWindow;
class RenameWindow;

// Binds "批量改名" (toolbar, main menu, list menu) to the window: the media
// preview lets go of its file, the window opens on the selected names in list
// order, and the list is refreshed when the window was accepted.
void plug_rename(MainWindow& form1, RenameWindow& window);

}  // namespace lumtrex
