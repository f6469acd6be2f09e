// The capture overlay: a borderless window over the whole screen showing the
// frozen screenshot dimmed, on which the user draws, resizes and moves a
// selection. Enter or a double-click writes the selection as the next capture
// file and hands it to the main window; Esc or the right button takes the
// selection away, and with none closes the overlay.
#pragma once

#include "tools/capture/capture_selection.h"

#include <QDialog>
#include <QImage>

#include <functional>

namespace lumtrex {

class Prompt;

// What the overlay shares with the main window.
struct CaptureHandOver {
    int* capture_count = nullptr;  // number of the next capture file
    bool* capture_open = nullptr;  // set when the file was selected in the main list
    QString folder;                // where the capture files go
    // Shows the capture file's folder in the main window and selects the file in
    // its list; true when it was found there.
    std::function<bool(const QString& path)> select_file;
};

class CaptureOverlay : public QDialog {
    Q_OBJECT
public:
    CaptureOverlay(Prompt& prompt, CaptureHandOver hand_over, QWidget* parent = nullptr);

    // Opening: takes the frozen screen, clears the selection and shows the
    // dimmed screen. Screen coordinates are the screenshot's pixels.
    void FormShow(const QImage& screenshot);
    // Opens on the screenshot and waits until the overlay closes.
    int run(const QImage& screenshot);

    const CaptureSelection& selection() const { return sel_; }
    const QImage& display() const { return buffer_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPoint screen_point(const QPointF& local) const;
    void redraw();
    void right_release();
    void accept_capture();

    Prompt& prompt_;
    CaptureHandOver hand_over_;
    CaptureSelection sel_;
    QImage screenshot_;
    QImage dimmed_;
    QImage buffer_;
};

}  // namespace lumtrex
