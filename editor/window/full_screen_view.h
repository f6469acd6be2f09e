// The full-screen view of the rendered picture: a black, borderless window
// over the whole screen; the picture is centred, or fitted when larger than
// the screen (never enlarged). A double click, Esc or Enter closes it.
#pragma once

#include <QDialog>
#include <QImage>

namespace lumtrex {

class FullScreenView : public QDialog {
public:
    FullScreenView(const QImage& picture, QWidget* parent = nullptr);
    // Where the picture lands on a screen of w x h.
    static QRect placement(int pic_w, int pic_h, int w, int h);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QImage picture_;
};

}  // namespace lumtrex
