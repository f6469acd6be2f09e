// How the capture overlay meets the main window: the screen grabbed for it, and
// the capture file's folder shown and the file selected in the list afterwards.
#pragma once

#include "platform/screen_grab.h"
#include "tools/capture/window/capture_overlay.h"

#include <QString>

#include <functional>

namespace lumtrex {

class MainWindow;
class Prompt;

// Points the folder tree at the file's folder (reading it again), waits until
// the list shows the file, clears the list's selection and selects the entry of
// that name, ignoring case. False when it does not appear.
bool select_capture_in_list(MainWindow& w, const QString& path, int timeout_ms = 5000);

// The overlay's share of the main window: capture_count, capture_open, the
// program's folder and select_capture_in_list.
CaptureHandOver capture_hand_over(MainWindow& w);

// The capture command's own part: grabs the screen and shows the overlay on it,
// or tells why the screen cannot be read. Nothing while the overlay is up.
void capture_screen(Prompt& prompt, CaptureOverlay& overlay,
                    const std::function<ScreenGrab()>& grab = grab_screen);

}  // namespace lumtrex
