// The main window's editor command ("图像修改"): the batch image editor opened
// modally on the selected pictures.
#pragma once

namespace lumtrex {

class MainWindow;
class Tbatpic;
struct EditorHost;

// Binds the editor to the main window: the command opens it on the selected
// files (the list keeps only the accepted pictures selected), and the editor
// reaches the main window's refresh, preview and selection through `host`.
void plug_editor(MainWindow& w, Tbatpic& editor, EditorHost& host);

}  // namespace lumtrex
