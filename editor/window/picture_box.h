// A box that shows a picture fitted into it, keeping its aspect ratio (the
// watermark and mask boxes of the picture watermark tab).
#pragma once

#include <QImage>
#include <QWidget>

namespace lumtrex {

class Bitmap;

class PictureBox : public QWidget {
public:
    PictureBox(const char* name, QWidget* parent = nullptr);
    void set_picture(const Bitmap& pic);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage image_;
};

}  // namespace lumtrex
