// A playing video on the whole screen: a borderless black window with the video
// panel; a double-click on the panel, or the panel menu's "恢复", closes it.
#pragma once

#include <QDialog>

class QMenu;
class QVideoWidget;

namespace lumtrex {

class FullScreenVideo : public QDialog {
    Q_OBJECT
public:
    // `panel_menu` is the context menu of the panel.
    explicit FullScreenVideo(QMenu* panel_menu, QWidget* parent = nullptr);
    QVideoWidget* video_widget() const { return video_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QVideoWidget* video_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace lumtrex
