// The preview panel: the selected file as a picture fitted into the box, an
// animated GIF in motion, a sound or video file played in a loop, or the first
// bytes of any other file as text. The main window loads the file (showpic) and
// then tells the panel how to show it.
#pragma once

#include "app/state/app_state.h"

#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QMenu;
class QVideoWidget;

namespace lumtrex {

class FlashPlayer;
class PaintBox;

// What the panel shows before the player's reason when a Flash movie cannot be
// played: "无法播放该FLASH动画:" and a line break.
extern const char* const kFlashUnplayableText;

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(AppState& state, QWidget* parent = nullptr);
    ~PreviewPane() override;

    // The panel fills the main window; no text is drawn then.
    void set_full(bool full) { full_ = full; }
    bool full() const { return full_; }
    // The picture box's menu (opens only while a picture is shown) and the panel's menu.
    void set_menus(QMenu* picture_menu, QMenu* panel_menu);
    void set_flash_player(FlashPlayer* player) { flash_ = player; }

    PaintBox* paint_box() const { return paintbox_; }
    QTimer* timer() { return &timer_; }

    // Display half of loading a file.
    void show_paint_box();              // the picture box in front
    void play_media(const QString& path);
    void close_media();                 // when playing, or stopped with a file open
    bool media_playing() const;
    bool media_open() const;
    // Reads the first kTextPreviewBytes bytes; false (nothing changed) when the
    // file cannot be opened.
    bool load_text(const QString& path);
    const QByteArray& text() const { return text_; }
    // A picture is shown: no text any more.
    void clear_text();
    // Plays a Flash movie in the panel; when the player cannot play it, the panel
    // shows "无法播放该FLASH动画:" and the player's reason instead.
    void show_flash(const QString& path);
    void hide_flash();

    // Starts showing state.anim_gif from its first frame; Timer1 steps one frame
    // every 100 ms when it has more than one.
    void start_animation();
    void stop_animation();
    int anim_frame() const { return anim_frame_; }
    int anim_frames() const { return anim_frames_; }
    void animation_step();

    // Repaints from the current state.
    void paint_preview();
    // Paints black until the next file is shown.
    void paint_black();
    // Composes what the preview shows for a box of box_w x box_h into paint_bmp.
    // False when there is nothing new to show (the old buffer stays).
    bool compose(int box_w, int box_h);

    // Shows the playing video on the whole screen until double-clicked or N59.
    void show_video_full_screen(QAction* full_action, QAction* restore_action);

    // The font of the picture box: "宋体" 12 pixels where present, else a Song-style
    // or mono CJK face.
    static QFont preview_font();

signals:
    void pictureDoubleClicked();
    void panelDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void ensure_player();
    void compose_text(int box_w, int box_h);
    // Draws anim_gif up to anim_frame into view_bmp (24 bits, white ground).
    bool render_gif_frame();
    void paint_box_contents(QPainter& p);

    AppState& state_;
    PaintBox* paintbox_ = nullptr;
    QLabel* image1_ = nullptr;
    QPointer<QMenu> picture_menu_;
    QPointer<QMenu> panel_menu_;
    QMediaPlayer* player_ = nullptr;
    // The file being played when the player reads it from us (see play_media).
    std::unique_ptr<QFile> media_file_;
    QAudioOutput* audio_ = nullptr;
    QVideoWidget* video_ = nullptr;
    FlashPlayer* flash_ = nullptr;
    QLabel* flash_error_ = nullptr;  // the player's reason when a movie cannot be played
    QTimer timer_;
    int anim_frame_ = 0;
    int anim_frames_ = 0;
    GifCompositor compositor_;
    int drawn_frame_ = -1;  // last frame drawn onto the compositor's canvas
    QByteArray text_;
    bool text_shown_ = false;  // the file shown is a text (possibly empty)
    bool full_ = false;
    bool blank_ = true;
};

}  // namespace lumtrex
