#include "app/preview/preview_pane.h"

#include "app/preview/full_screen_video.h"
#include "app/preview/paint_box.h"
#include "app/preview/preview_fit.h"
#include "app/preview/text_dump.h"
#include "app/preview/view_picture.h"
#include "imaging/files/native_path.h"
#include "tools/flash/player/flash_player.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVideoWidget>

#include <algorithm>

namespace lumtrex {

const char* const kFlashUnplayableText = "无法播放该FLASH动画:\n";

PreviewPane::PreviewPane(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);

    paintbox_ = new PaintBox(this);
    paintbox_->setObjectName(QStringLiteral("paintbox1"));
    paintbox_->setFont(preview_font());
    paintbox_->on_paint = [this](QPainter& p) { paint_box_contents(p); };
    connect(paintbox_, &PaintBox::doubleClicked, this, &PreviewPane::pictureDoubleClicked);
    connect(paintbox_, &PaintBox::contextMenuAt, this, [this](const QPoint& at) {
        if (state_.pic_loaded && picture_menu_)
            picture_menu_->popup(at);
    });
    layout->addWidget(paintbox_);

    // The decoder's picture control of the original layout; the decoded picture
    // goes straight into view_bmp, so it stays hidden and empty.
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->hide();

    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &PreviewPane::animation_step);

    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMinimumSize(16, 16);
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::set_menus(QMenu* picture_menu, QMenu* panel_menu)
{
    picture_menu_ = picture_menu;
    panel_menu_ = panel_menu;
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (panel_menu_)
            panel_menu_->popup(mapToGlobal(at));
    });
}

QFont PreviewPane::preview_font()
{
    static const char* const preferred[] = {"宋体", "SimSun", "NSimSun", "AR PL UMing CN", "Noto Serif CJK SC",
                                            "WenQuanYi Zen Hei Mono", "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei"};
    const QStringList families = QFontDatabase::families();
    QFont f;
    for (const char* name : preferred)
        if (families.contains(QString::fromUtf8(name))) {
            f = QFont(QString::fromUtf8(name));
            break;
        }
    f.setPixelSize(12);
    return f;
}

// ---- media -------------------------------------------------------------

void PreviewPane::ensure_player()
{
    if (player_)
        return;
    player_ = new QMediaPlayer(this);
    player_->setObjectName(QStringLiteral("MediaPlayer1"));
    // Without a sound device the player is given no audio output: some media
    // back ends crash writing sound to a device that could not be opened.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
    }
    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("MediaDisplay"));
    video_->installEventFilter(this);
    static_cast<QStackedLayout*>(layout())->addWidget(video_);
    video_->hide();
    player_->setVideoOutput(video_);
    // The player does not rewind by itself: at the end it starts again, so a
    // sound or video repeats until another file is selected.
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) {
            player_->setPosition(0);
            player_->play();
        }
    });
}

void PreviewPane::play_media(const QString& path)
{
    ensure_player();
    paintbox_->hide();
    video_->show();
    video_->raise();
    // The media back end opens files by a name it turns into UTF-8: a name
    // that is no valid UTF-8 is opened here by its bytes and read from us.
    // A file handed over before stays open until the player has let go of it.
    const std::unique_ptr<QFile> before = std::move(media_file_);
    if (has_escaped_bytes(path)) {
        auto file = std::make_unique<QFile>();
        if (open_for_reading(*file, path)) {
            media_file_ = std::move(file);
            player_->setSourceDevice(media_file_.get(), QUrl::fromLocalFile(path_for_display(path)));
        } else {
            player_->setSource(QUrl::fromLocalFile(path_for_display(path)));  // reports the file missing
        }
    } else {
        player_->setSource(QUrl::fromLocalFile(path));
    }
    player_->play();
}

bool PreviewPane::media_playing() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

bool PreviewPane::media_open() const { return player_ && !player_->source().isEmpty(); }

void PreviewPane::close_media()
{
    if (!player_)
        return;
    if (media_playing() || media_open()) {
        player_->stop();
        player_->setSource(QUrl());
    }
    media_file_.reset();
    video_->hide();
}

void PreviewPane::show_video_full_screen(QAction* full_action, QAction* restore_action)
{
    if (!player_ || !media_open())
        return;
    FullScreenVideo viewer(panel_menu_, this);
    if (full_action)
        full_action->setEnabled(false);
    if (restore_action)
        restore_action->setEnabled(true);
    QMetaObject::Connection c;
    if (restore_action)
        c = connect(restore_action, &QAction::triggered, &viewer, &QDialog::accept);
    player_->setVideoOutput(viewer.video_widget());
    viewer.exec();
    disconnect(c);
    player_->setVideoOutput(video_);
    if (full_action)
        full_action->setEnabled(true);
    if (restore_action)
        restore_action->setEnabled(false);
}

// ---- text, flash -------------------------------------------------------------

bool PreviewPane::load_text(const QString& path)
{
    close_media();
    show_paint_box();
    QFile f;
    if (!open_for_reading(f, path))
        return false;
    text_ = f.read(kTextPreviewBytes);
    text_shown_ = true;
    return true;
}

void PreviewPane::clear_text()
{
    text_.clear();
    text_shown_ = false;
}

void PreviewPane::show_paint_box()
{
    if (flash_error_)
        flash_error_->hide();
    if (video_)
        video_->hide();
    paintbox_->show();
    paintbox_->raise();
}

void PreviewPane::show_flash(const QString& path)
{
    if (!flash_)
        return;
    close_media();
    paintbox_->hide();
    QWidget* w = flash_->widget();
    w->setParent(this);
    static_cast<QStackedLayout*>(layout())->addWidget(w);
    w->show();
    w->setFocus();
    flash_->set_movie(path);
    flash_->play();
    // A movie the player cannot play (damaged, cut off, no Flash at all) would
    // leave an empty panel: the player's reason is shown in its place.
    const QString why = flash_->last_error();
    if (why.isEmpty()) {
        if (flash_error_)
            flash_error_->hide();
        return;
    }
    if (!flash_error_) {
        flash_error_ = new QLabel(this);
        flash_error_->setObjectName(QStringLiteral("FlashError"));
        flash_error_->setAlignment(Qt::AlignCenter);
        flash_error_->setWordWrap(true);
        flash_error_->setAutoFillBackground(true);
        flash_error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        static_cast<QStackedLayout*>(layout())->addWidget(flash_error_);
    }
    flash_error_->setText(QString::fromUtf8(kFlashUnplayableText) + why);
    w->hide();
    flash_error_->show();
    flash_error_->raise();
}

void PreviewPane::hide_flash()
{
    if (flash_error_)
        flash_error_->hide();
    if (!flash_)
        return;
    QWidget* w = flash_->widget();
    layout()->removeWidget(w);
    w->setParent(nullptr);
    w->hide();
    flash_->set_movie(QStringLiteral("0"));
    flash_->stop();
    flash_->stop_play();
}

// ---- animation -------------------------------------------------------------

void PreviewPane::start_animation()
{
    anim_frame_ = 0;
    drawn_frame_ = -1;
    anim_frames_ = int(state_.anim_gif.frames.size());
    // One tick per frame at the GIF object's animation speed; the frames' own
    // delays are not used.
    if (anim_frames_ > 1) {
        timer_.setInterval(100);
        timer_.start();
    }
}

bool PreviewPane::render_gif_frame()
{
    const GifAnimation& a = state_.anim_gif;
    if (a.frames.empty() || anim_frame_ >= int(a.frames.size()))
        return false;
    if (drawn_frame_ < 0 || anim_frame_ < drawn_frame_) {
        // The canvas is the logical screen, or the frames' extent when the file gives none.
        int w = a.screen_width, h = a.screen_height;
        if (w <= 0 || h <= 0)
            for (const GifFrame& f : a.frames) {
                w = std::max(w, f.left + f.width);
                h = std::max(h, f.top + f.height);
            }
        if (!compositor_.reset(w, h))
            return false;
        drawn_frame_ = -1;
    }
    if (drawn_frame_ == anim_frame_)
        return true;
    while (drawn_frame_ < anim_frame_)
        compositor_.draw(a.frames[std::size_t(++drawn_frame_)]);
    state_.view_bmp = compositor_.canvas();
    return true;
}

void PreviewPane::stop_animation() { timer_.stop(); }

void PreviewPane::animation_step()
{
    if (state_.anim_paused || anim_frames_ <= 0)
        return;
    if (++anim_frame_ >= anim_frames_)
        anim_frame_ = 0;
    paint_preview();
}

// ---- painting -------------------------------------------------------------

void PreviewPane::paint_preview()
{
    blank_ = false;
    paintbox_->update();
}

void PreviewPane::paint_black()
{
    blank_ = true;
    paintbox_->update();
}

namespace {

bool has_visible_alpha(const Bitmap& v)
{
    if (v.format() != PixelFormat::Bit32)
        return false;
    bool any = false;
    for (int y = 0; y < v.height() && !any; ++y) {
        const std::uint8_t* row = v.row(y);
        for (int x = 0; x < v.width(); ++x)
            if (row[4 * x + 3] != 0) {
                any = true;
                break;
            }
    }
    return any;
}

}  // namespace

bool PreviewPane::compose(int box_w, int box_h)
{
    if (box_w <= 0 || box_h <= 0)
        return false;
    if (blank_)
        return state_.paint_bmp.reset(box_w, box_h, PixelFormat::Bit24);  // zero-filled: black
    if (state_.pic_loaded) {
        if (state_.cur_ext == QLatin1String(".gif"))
            render_gif_frame();
        auto place = place_preview(state_.view_width(), state_.view_height(), box_w, box_h);
        if (!place)
            return false;
        // A reduced picture serves as long as it covers the place it is
        // stretched into; a larger box (the full-window preview) takes the whole one.
        if (!state_.view_pending.isEmpty() &&
            (!place->stretch || state_.preview_bmp.width() < place->right - place->left ||
             state_.preview_bmp.height() < place->bottom - place->top))
            full_view(state_);
        const Bitmap& v = state_.shown_bmp();
        if (!state_.paint_bmp.reset(box_w, box_h, PixelFormat::Bit24))
            return false;
        Bitmap raised;
        const bool direct = v.format() == PixelFormat::Bit24 || v.format() == PixelFormat::Bit32;
        if (!direct) {
            raised = to_24(v);
            if (raised.empty())
                return false;
        }
        // A picture with transparency is drawn over the preview's black ground;
        // one whose alpha bytes are all zero (a 32-bit bitmap that leaves them
        // unused) is opaque.
        const QImage src = direct ? v.wrap(has_visible_alpha(v)) : std::as_const(raised).wrap();
        QImage dst = state_.paint_bmp.wrap();
        QPainter p(&dst);
        if (place->stretch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(place->left, place->top, place->right - place->left, place->bottom - place->top), src);
        } else {
            p.drawImage(QPoint(place->left, place->top), src);
        }
        return true;
    }
    if (!full_ && text_shown_) {
        compose_text(box_w, box_h);
        return true;
    }
    return false;
}

void PreviewPane::compose_text(int box_w, int box_h)
{
    if (!state_.paint_bmp.reset(box_w, box_h, PixelFormat::Bit24))
        return;
    QImage dst = state_.paint_bmp.wrap();
    const QColor face = QApplication::palette().color(QPalette::Button);
    dst.fill(face);
    if (text_.isEmpty())
        return;
    QPainter p(&dst);
    const QFont f = paintbox_->font();
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    // Cells are half-width characters; a double-byte or wide character takes two.
    const int cw = fm.horizontalAdvance(QLatin1Char('0'));
    const int lh = fm.height();
    const TextEncoding enc = detect_text_encoding(text_);
    const auto cells = layout_text_dump(text_, text_columns(box_w, cw), text_rows(box_h, lh), enc);
    for (const TextCell& c : cells) {
        const QString s = cell_text(text_, c, enc);
        const QChar ch = s.isEmpty() ? QChar() : s.at(0);
        if (s.isEmpty() || (c.length == 1 && ch.unicode() < 0x20))
            continue;  // control bytes take their cell but show nothing
        p.drawText(c.column * cw, c.line * lh + fm.ascent(), s);
    }
}

void PreviewPane::paint_box_contents(QPainter& p)
{
    compose(paintbox_->width(), paintbox_->height());
    p.fillRect(paintbox_->rect(), Qt::black);
    const Bitmap& buf = state_.paint_bmp;
    if (!buf.empty())
        p.drawImage(QPoint(0, 0), buf.wrap());
}

// ---- mouse -------------------------------------------------------------

void PreviewPane::mouseDoubleClickEvent(QMouseEvent*) { emit panelDoubleClicked(); }

bool PreviewPane::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == video_ && e->type() == QEvent::MouseButtonDblClick) {
        emit panelDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

}  // namespace lumtrex
