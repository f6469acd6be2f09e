// What the editor window needs from the program that opens it, and the files
// it is opened on.
#pragma once

#include "imaging/codecs/savepic.h"
#include "imaging/pixels/bitmap.h"

#include <QString>

#include <functional>

namespace lumtrex {

class Prompt;

struct EditorFile {
    QString path;
    QString size_text;  // as the main file list shows it ("1,230KB")
};

struct EditorHost {
    Prompt* prompt = nullptr;  // every message and dialog
    QString settings_file;     // the settings store ("logo", "logo_mask"); the default store when empty
    QString program_folder;    // pattern frames (".zeb") and capture files
    SaveOptions save;          // JPEG quality and GIF palette of the files written
    QString out_dir;           // folder of "存到指定目录", kept between openings
    bool capture_open = false; // opened on a fresh screen capture
    int capture_count = 0;     // number in the name of the next capture file
    int date_size = 12;        // font sizes the two text boxes show their text in
    int text_size = 12;
    std::function<void()> refresh;                   // the main window's "刷新"
    std::function<void(const Bitmap&)> show_result;  // the main preview shows this picture
    std::function<void()> clear_selection;           // the main list's selection is cleared
};

}  // namespace lumtrex
