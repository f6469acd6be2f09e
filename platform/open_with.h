// Opens a file in the program the desktop has for it (xdg-open, started with an
// argument list), and reports when there is none.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace lumtrex {

extern const char* const kNoProgramText;  // "没有可以打开此文件的程序！"

// Starts the desktop's opener on `path` and returns at once. `no_program` runs
// later, in `context`'s thread, when the opener is missing or reports that
// nothing could open the file; it is dropped when `context` is gone by then.
void open_with_desktop(const QString& path, QObject* context, std::function<void()> no_program);

}  // namespace lumtrex
