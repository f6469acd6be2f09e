/*
 * A dialog that lists the movie files its host hands over, previews the selected one as a still
 * and a looping player, and runs run_stills over the whole list. FormActivate fills the list
 * through the optional host_ callbacks. Selecting a row calls open_movie, which loads the fields
 * from the movie and fits the preview (Panel3 centred in Panel1) through width_changed,
 * place_display and write_size. busy_ keeps the code's own field writes from re-running the fit,
 * and running_ blocks selection handling and new commands during a run. During a run the Progress
 * observer drives the bar, drops one list row per finished movie and pumps events, so cancel and
 * closeEvent can set cancel_.
 */
#include "tools/animation/window/movie_stills_window.h"

#include "imaging/codecs/video_reader.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QPushButton>
#include <QPixmap>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <cmath>

namespace lumtrex {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

enum Column { NameColumn, SizeColumn, TypeColumn, PathColumn };

// A size field's number; `fallback` when it holds none or nothing positive.
int size_field(const QLineEdit* e, int fallback)
{
    // Example: "0", "-3" or "abc" gives the fallback; a value above 1 << 20 does too.
    const auto v = field_number(e->text());
    return v && *v >= 1 && *v <= (1 << 20) ? int(*v) : fallback;
}

// Rounds to nearest; in the default rounding mode halves go to even.
int round_even(double v) { return int(std::nearbyint(v)); }

// The largest size of the ratio w:h inside `area`: its full height first, its
// full width when that is too wide.
QSize largest_fit(int w, int h, QSize area)
{
    // Degenerate areas or ratios give the area itself, raised to at least 1x1.
    if (area.width() <= 0 || area.height() <= 0 || w <= 0 || h <= 0)
        return {std::max(area.width(), 1), std::max(area.height(), 1)};
    int dh = area.height();
    // Example: ratio 16:9 in a 400x300 area gives dw = 533, wider than 400, so the size becomes
    // 400x225.
    int dw = round_even(double(area.height()) * w / h);
    if (dw > area.width()) {
        dw = area.width();
        dh = round_even(double(area.width()) * h / w);
    }
    return {std::max(dw, 1), std::max(dh, 1)};
}

}  // namespace

// Carries a run's progress into the window and lets its events run.
class MovieStillsWindow::Progress : public StillsObserver {
public:
    explicit Progress(MovieStillsWindow& w) : w_(w) {}
    // The maximum is kept at least 1; Qt shows a busy indicator for a 0..0 range.
    void progress_range(int maximum) override { w_.ProgressBar1->setRange(0, std::max(maximum, 1)); }
    // Clamped because stills reports against a range taken from the typed fields, which can be
    // smaller than the frames actually taken.
    void progress(int value) override { w_.ProgressBar1->setValue(std::min(value, w_.ProgressBar1->maximum())); }
    void movie_started(int) override
    {
        // The movie being taken is the list's top row; the display plays it.
        if (QTreeWidgetItem* top = w_.ListView1->topLevelItem(0)) {
            // Row 0 is the current movie because run.movies follows list order and movie_finished
            // removes each finished row.
            w_.player_->setSource(QUrl::fromLocalFile(top->text(PathColumn)));
            w_.player_->play();
        }
    }
    void movie_finished(int) override
    {
        // Removing the finished row makes the next movie row 0. selectAll keeps the rest selected,
        // and the selection handler ignores it while running_ is set.
        delete w_.ListView1->takeTopLevelItem(0);
        w_.ListView1->selectAll();
    }
    bool cancelled() override
    {
        // Lets clicks on the cancel button and close requests run during the synchronous run, so
        // they can set cancel_.
        QApplication::processEvents();
        return w_.cancel_;
    }

private:
    MovieStillsWindow& w_;
};

MovieStillsWindow::MovieStillsWindow(Prompt& prompt, MovieStillsHost host, QWidget* parent)
    : QDialog(parent), prompt_(prompt), host_(std::move(host))
{
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("生成影片静帧"));
    setSizeGripEnabled(true);
    build();
}

// Stops the player and clears its source before the widgets go.
MovieStillsWindow::~MovieStillsWindow() { close_player(); }

// The edit's parent is a box holding the caption above it; build places that box in the grid
// through parentWidget.
QLineEdit* MovieStillsWindow::labeled_edit(const char* name, const QString& label, const QString& value,
                                            QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* edit = new QLineEdit(value, box);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(64);
    auto* caption = new QLabel(label, box);
    caption->setBuddy(edit);
    v->addWidget(caption);
    v->addWidget(edit);
    return edit;
}

void MovieStillsWindow::build()
{
    auto* root = new QVBoxLayout(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    ListView1 = new QTreeWidget(split);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("尺寸"), QStringLiteral("类型"),
                                QStringLiteral("路径")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setAlternatingRowColors(true);
    ListView1->setColumnWidth(NameColumn, 100);
    ListView1->setColumnWidth(SizeColumn, 80);
    ListView1->setColumnWidth(TypeColumn, 60);
    ListView1->setColumnWidth(PathColumn, 200);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        // During a run, selectAll fires this signal. Opening a movie then would overwrite the
        // typed fields.
        if (running_)
            return;
        const auto sel = ListView1->selectedItems();
        if (sel.isEmpty())
            return;
        // The first selected row in list order.
        QTreeWidgetItem* first = nullptr;
        // Scans in list order for the topmost selected row. sel is non-empty, so one is found.
        for (int i = 0; i < ListView1->topLevelItemCount() && !first; ++i)
            if (ListView1->topLevelItem(i)->isSelected())
                first = ListView1->topLevelItem(i);
        open_movie(first->text(PathColumn));
    });

    Panel1 = new QWidget(split);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);
    Panel1->setMinimumSize(320, 240);
    // Resize and Show of Panel1 reach eventFilter, which fits the preview to the area.
    Panel1->installEventFilter(this);
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The still and the video share Panel3; the stack shows one of them at a time.
    display_ = new QStackedLayout(Panel3);
    display_->setContentsMargins(0, 0, 0, 0);
    video_ = new QVideoWidget(Panel3);
    video_->setAspectRatioMode(Qt::IgnoreAspectRatio);  // the panel's shape is the still's shape
    still_ = new QLabel(Panel3);
    still_->setScaledContents(true);
    display_->addWidget(still_);
    display_->addWidget(video_);
    split->addWidget(ListView1);
    split->addWidget(Panel1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 560});
    root->addWidget(split, 1);

    player_ = new QMediaPlayer(this);
    player_->setVideoOutput(video_);
    // The moving picture replaces the still once the player really shows one.
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        // Playing state and video presence can arrive in either order, so this handler and the
        // next one each check the other condition before showing the video.
        if (s == QMediaPlayer::PlayingState && player_->hasVideo() && player_->error() == QMediaPlayer::NoError)
            display_->setCurrentWidget(video_);
    });
    connect(player_, &QMediaPlayer::hasVideoChanged, this, [this](bool video) {
        if (video && player_->playbackState() == QMediaPlayer::PlayingState && player_->error() == QMediaPlayer::NoError)
            display_->setCurrentWidget(video_);
    });
    // Any player error falls back to the decoded still.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] { display_->setCurrentWidget(still_); });

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(bottom);
    grid->setContentsMargins(0, 4, 0, 0);
    LabeledEdit7 = labeled_edit("LabeledEdit7", QStringLiteral("起始帧"), QStringLiteral("0"), bottom);
    LabeledEdit8 = labeled_edit("LabeledEdit8", QStringLiteral("结束帧"), QStringLiteral("30"), bottom);
    LabeledEdit1 = labeled_edit("LabeledEdit1", QStringLiteral("间隔帧数"), QStringLiteral("30"), bottom);
    LabeledEdit2 = labeled_edit("LabeledEdit2", QStringLiteral("图像宽度"), QStringLiteral("128"), bottom);
    LabeledEdit3 = labeled_edit("LabeledEdit3", QStringLiteral("图像高度"), QStringLiteral("128"), bottom);
    // The height is derived from the width and the movie's shape, so it is shown but not typed.
    LabeledEdit3->setEnabled(false);
    LabeledEdit4 = labeled_edit("LabeledEdit4", QStringLiteral("行"), QStringLiteral("5"), bottom);
    LabeledEdit5 = labeled_edit("LabeledEdit5", QStringLiteral("列"), QStringLiteral("5"), bottom);
    LabeledEdit6 = labeled_edit("LabeledEdit6", QStringLiteral("间隔宽度"), QStringLiteral("30"), bottom);
    const QLineEdit* row1[] = {LabeledEdit7, LabeledEdit8, LabeledEdit1, LabeledEdit2};
    const QLineEdit* row2[] = {LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6};
    for (int i = 0; i < 4; ++i) {
        // parentWidget is the captioned box made by labeled_edit.
        grid->addWidget(row1[i]->parentWidget(), 0, i);
        grid->addWidget(row2[i]->parentWidget(), 1, i);
    }
    auto* buttons = new QVBoxLayout;
    auto* line = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("生成缩图"), bottom);
    BitBtn2 = new QPushButton(QStringLiteral("生成序列"), bottom);
    BitBtn3 = new QPushButton(QStringLiteral("生成GIF"), bottom);
    BitBtn4 = new QPushButton(QStringLiteral("取消"), bottom);
    const char* names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"};
    QPushButton* all[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4};
    for (int i = 0; i < 4; ++i) {
        all[i]->setObjectName(QString::fromLatin1(names[i]));
        // Off, so that Enter in a field does not click a dialog button.
        all[i]->setAutoDefault(false);
        line->addWidget(all[i]);
    }
    buttons->addLayout(line);
    ProgressBar1 = new QProgressBar(bottom);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    buttons->addWidget(ProgressBar1);
    // The buttons and progress bar take column 4 across both rows; the stretch gives that column
    // the spare width.
    grid->addLayout(buttons, 0, 4, 2, 1);
    grid->setColumnStretch(4, 1);
    root->addWidget(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { run_command(StillsCommand::Sheet); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { run_command(StillsCommand::Sequence); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { run_command(StillsCommand::Gif); });
    connect(BitBtn4, &QPushButton::clicked, this, &MovieStillsWindow::cancel);
    connect(LabeledEdit2, &QLineEdit::textChanged, this, &MovieStillsWindow::width_changed);
    connect(LabeledEdit7, &QLineEdit::textChanged, this, &MovieStillsWindow::start_changed);

    Timer1 = new QTimer(this);
    Timer1->setInterval(33);
    // Each tick maps the player's position to a frame for the title and loops playback between the
    // start and end fields.
    connect(Timer1, &QTimer::timeout, this, &MovieStillsWindow::Timer1Timer);
    Timer1->start();

    resize(1000, 640);
}

bool MovieStillsWindow::FormActivate()
{
    // Resets per-activation state, since the dialog may be opened again.
    cancel_ = false;
    busy_ = false;
    movie_aspect_ = 1.0;
    ProgressBar1->setValue(0);
    ListView1->clear();
    QStringList movies;
    // Each host callback is optional; a missing one is skipped or gives an empty value.
    for (const QString& path : host_.selected_paths ? host_.selected_paths() : QStringList())
        if (is_movie_file(path))
            movies << path;
    // The host is given only the paths that passed is_movie_file.
    if (host_.keep_selected)
        host_.keep_selected(movies);
    if (movies.isEmpty()) {
        QApplication::processEvents();
        prompt_.tell(text(kNoMovieText));
        return false;
    }
    if (host_.close_preview_media)
        host_.close_preview_media();
    for (const QString& path : movies) {
        const QFileInfo info(path);
        auto* item = new QTreeWidgetItem(ListView1);
        QString name = info.fileName();
        // Only the last extension is cut here: "clip.part1.avi" is listed as "clip.part1".
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        item->setText(NameColumn, name);
        item->setText(SizeColumn, host_.size_text ? host_.size_text(path) : QString());
        item->setText(TypeColumn, info.suffix().toUpper());
        item->setText(PathColumn, path);
    }
    QApplication::processEvents();
    // The list is non-empty here. Selecting row 0 fires itemSelectionChanged, which opens that
    // movie.
    ListView1->topLevelItem(0)->setSelected(true);
    return true;
}

void MovieStillsWindow::open_from_main()
{
    // The dialog is shown modally only when at least one movie was listed.
    if (FormActivate())
        exec();
}

void MovieStillsWindow::open_movie(const QString& path)
{
    VideoReader reader;
    // On failure the previous movie's state and fields stay as they were.
    if (!reader.open(path)) {
        prompt_.tell(text(kMovieUnreadableText));
        return;
    }
    movie_length_ = reader.length();
    // An unknown or zero frame rate falls back to 25 for the frame/ms conversions.
    frame_rate_ = reader.frame_rate() > 0 ? reader.frame_rate() : 25.0;
    movie_path_ = path;
    display_->setCurrentWidget(still_);
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
    // textChanged fires only when the text actually changes, so show_still is also called directly
    // for a start field that already held "0".
    LabeledEdit7->setText(QStringLiteral("0"));
    show_still();
    LabeledEdit8->setText(QString::number(movie_length_));
    // With busy_ set, width_changed only writes a height from the old aspect; the real height, the
    // new aspect and the fit follow below.
    busy_ = true;
    LabeledEdit2->setText(QString::number(reader.width()));
    LabeledEdit3->setText(QString::number(reader.height()));
    busy_ = false;
    movie_aspect_ = double(reader.height()) / reader.width();
    width_changed();
}

void MovieStillsWindow::width_changed()
{
    const int w = stills_width(LabeledEdit2->text());
    const int h = stills_height(w, movie_aspect_);
    // The height is written even while busy_ is set; only the fit is skipped.
    LabeledEdit3->setText(QString::number(h));
    if (busy_)
        return;
    // Before the window is on screen the display area has no size yet: the fit
    // waits for the area's first size (eventFilter), so that a movie smaller
    // than the area keeps its natural size instead of being blown up to it.
    if (!Panel1->isVisible()) {
        fit_pending_ = true;
        return;
    }
    fit_pending_ = false;
    const QSize area = Panel1->size();
    // A movie smaller than the area in both directions keeps its size; otherwise it is scaled
    // down. Example: 1920x1080 in a 560x400 area gives 560x315.
    const QSize d = w < area.width() && h < area.height() ? QSize(w, h) : largest_fit(w, h, area);
    place_display(d.width(), d.height());
    // The fitted size goes back into the fields, so a run takes the size the preview shows.
    write_size(d.width(), d.height());
}

void MovieStillsWindow::window_resized()
{
    // Unlike width_changed, a resize always fits to the area, so a small movie grows; the fields
    // serve as the ratio.
    const int w = size_field(LabeledEdit2, 128);
    const int h = size_field(LabeledEdit3, 128);
    const QSize d = largest_fit(w, h, Panel1->size());
    place_display(d.width(), d.height());
    write_size(d.width(), d.height());
}

void MovieStillsWindow::place_display(int w, int h)
{
    // Centres the preview; a preview larger than the panel is placed at 0.
    const int x = std::max(Panel1->width() - w, 0) / 2;
    const int y = std::max(Panel1->height() - h, 0) / 2;
    Panel3->setGeometry(x, y, w, h);
}

void MovieStillsWindow::write_size(int w, int h)
{
    // The earlier flag is restored, so a caller that set busy_ keeps it. The width is rewritten
    // only when it differs, and the width_changed it fires then only updates the height.
    const bool was = busy_;
    busy_ = true;
    if (LabeledEdit2->text() != QString::number(w))
        LabeledEdit2->setText(QString::number(w));
    LabeledEdit3->setText(QString::number(h));
    busy_ = was;
}

// Example: 1500 ms at 25 fps is 37.5, floored to frame 37.
std::int64_t MovieStillsWindow::frames_of(qint64 ms) const { return std::int64_t(std::floor(ms * frame_rate_ / 1000.0)); }

void MovieStillsWindow::show_still()
{
    VideoReader reader;
    Bitmap frame;
    // A negative start shows frame 0; a start past the end shows the last frame.
    const std::int64_t start = std::max<std::int64_t>(field_number(LabeledEdit7->text()).value_or(0), 0);
    if (movie_path_.isEmpty() || !reader.open(movie_path_) ||
        reader.frame(std::min(start, std::max<std::int64_t>(reader.length() - 1, 0)), reader.width(), reader.height(),
                     frame) != VideoReader::Status::Ok) {
        still_->clear();
        return;
    }
    still_->setPixmap(QPixmap::fromImage(frame.wrap().copy()));
}

void MovieStillsWindow::start_changed()
{
    show_still();
    const std::int64_t start = field_number(LabeledEdit7->text()).value_or(0);
    // Example: frame 50 at 25 fps seeks to 2000 ms.
    player_->setPosition(qint64(std::max<std::int64_t>(start, 0) * 1000.0 / frame_rate_));
    player_->play();
}

void MovieStillsWindow::Timer1Timer()
{
    std::int64_t pos = frames_of(player_->position());
    // Once playback reaches the end field, it jumps back to the start field, so the player loops
    // the typed range.
    if (pos >= field_number(LabeledEdit8->text()).value_or(0)) {
        const std::int64_t start = std::max<std::int64_t>(field_number(LabeledEdit7->text()).value_or(0), 0);
        if (player_->playbackState() == QMediaPlayer::PlayingState) {
            player_->setPosition(qint64(start * 1000.0 / frame_rate_));
            player_->play();
        }
        pos = start;
    }
    setWindowTitle(QStringLiteral("生成影片静帧 ") + QString::number(pos));
}

StillsFields MovieStillsWindow::fields() const
{
    StillsFields f;
    f.start = LabeledEdit7->text();
    f.end = LabeledEdit8->text();
    f.interval = LabeledEdit1->text();
    f.width = LabeledEdit2->text();
    f.height = LabeledEdit3->text();
    f.rows = LabeledEdit4->text();
    f.cols = LabeledEdit5->text();
    f.gap = LabeledEdit6->text();
    return f;
}

QSize MovieStillsWindow::display_size() const { return Panel3->size(); }

void MovieStillsWindow::run_command(StillsCommand c)
{
    // Returns silently when the command would do nothing or a run is already going.
    if (running_ || !stills_would_run(c, fields(), ListView1->topLevelItemCount()))
        return;
    cancel_ = false;
    const std::optional<QString> folder = prompt_.choose_folder(stills_folder_caption(c));
    // Dismissing the folder choice or returning an empty folder starts nothing.
    if (!folder || folder->isEmpty())
        return;
    // The fields as typed are the run's: selecting every row must not open the
    // first movie again, which would write its own size over the typed one.
    StillsRun run;
    run.command = c;
    run.fields = fields();
    // Set before selectAll so the selection handler ignores it.
    running_ = true;
    busy_ = true;
    ListView1->setFocus();
    ListView1->selectAll();

    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        run.movies << ListView1->topLevelItem(i)->text(PathColumn);
    run.folder = *folder;
    run.palette = host_.gif_palette ? host_.gif_palette() : GifPalette::Adaptive;

    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        b->setEnabled(false);
    Progress progress(*this);
    // Runs synchronously. Events get through only in Progress::cancelled, after each capture.
    run_stills(run, prompt_, progress);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        b->setEnabled(true);
    running_ = false;
    busy_ = false;
    if (host_.refresh)
        host_.refresh();
    // After the run, running_ is false, so cancel closes the dialog.
    cancel();
}

void MovieStillsWindow::cancel()
{
    cancel_ = true;
    busy_ = false;
    close_player();
    // During a run only the flags are set; the dialog closes when run_command calls cancel
    // afterwards.
    if (!running_)
        close();
}

void MovieStillsWindow::close_player()
{
    // Stops only when something is loaded or playing, then clears the source.
    if (player_ && (player_->playbackState() != QMediaPlayer::StoppedState || !player_->source().isEmpty())) {
        player_->stop();
        player_->setSource(QUrl());
    }
    if (display_)
        display_->setCurrentWidget(still_);
}

void MovieStillsWindow::closeEvent(QCloseEvent* e)
{
    // Closing during a run stops it after the current capture.
    cancel_ = true;
    close_player();
    if (running_) {
        // Closing is refused while running. cancel_ stops the run, and run_command then closes the
        // dialog.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool MovieStillsWindow::eventFilter(QObject* obj, QEvent* e)
{
    // Ignored while Panel1 is hidden, as the area has no final size then.
    if (obj == Panel1 && e->type() == QEvent::Resize && Panel1->isVisible()) {
        if (fit_pending_)
            width_changed();  // the area's first size: the fit of the open movie
        else
            window_resized();
    } else if (obj == Panel1 && e->type() == QEvent::Show && fit_pending_) {
        width_changed();
    }
    return QDialog::eventFilter(obj, e);
}

}  // namespace lumtrex
