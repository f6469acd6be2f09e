// The files a screen capture writes: ScreenCopy0.BMP, ScreenCopy1.BMP, ... in the
// program's folder, 32 bits per pixel.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace lumtrex {

// "ScreenCopy" + n + ".BMP".
QString capture_file_name(int n);

// Writes the part `area` of the screenshot, pixel for pixel, as a 32-bit Windows
// bitmap `folder`/ScreenCopy<n>.BMP, replacing a file of that name through a
// temporary file. Returns the path, or an empty string with the reason in *error
// (an empty area or one outside the screenshot, or the system's message).
QString write_capture(const QImage& screenshot, const QRect& area, const QString& folder, int n,
                      QString* error = nullptr);

}  // namespace lumtrex
