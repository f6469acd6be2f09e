/*
 * A modal dialog that shows a Flash movie in a player's widget and exports a frame range of it as
 * an image sequence or a GIF through export_flash_sequence and export_flash_gif. The player widget
 * is lent to the group box while the window lives and taken back in the destructor. A follow timer
 * copies the player's frame into the start field and the track bar. Whether the play button is
 * hidden is read as "the movie is playing", and BitBtn2Click, follow_playback and track_changed
 * keep that in step. During an export, exporting_ makes the handlers that move the movie return
 * early, and frame_done pumps events so that Stop or a close request can set stop_ and
 * close_pending_. A pending close is carried out once the export call has returned.
 */
#include "tools/flash/window/flash_export_window.h"

#include "imaging/animation/gif_writer.h"
#include "imaging/prompt.h"
#include "tools/flash/flash_export.h"
#include "tools/flash/player/flash_player.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace lumtrex {

// Index 0 has no size, and preset_chosen ignores it. Every other entry is the width and height
// that the player widget is brought to.
const FlashPreset kFlashPresets[10] = {
    {"自定义(根据窗口大小,用户可以自行调整)", 0, 0},
    {"320*240", 320, 240},
    {"640*480", 640, 480},
    {"800*600", 800, 600},
    {"1024*768", 1024, 768},
    {"NTSC DV 720*480", 720, 480},
    {"NTSC D1 720*486", 720, 486},
    {"PAL D1/DV 720*576", 720, 576},
    {"PAL D1/DV 768*576", 768, 576},
    {"HDTV 1280*720", 1280, 720},
};

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// How often the window looks at the player to follow its playback.
constexpr int kFollowMs = 40;

}  // namespace

FlashExportWindow::FlashExportWindow(Prompt& prompt, FlashExportHost host, std::unique_ptr<FlashPlayer> player,
                                     QWidget* parent)
    : QDialog(parent), prompt_(prompt), host_(std::move(host)), player_(std::move(player))
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("导出FLASH序列"));
    setSizeGripEnabled(true);
    build();
}

FlashExportWindow::~FlashExportWindow()
{
    follow_->stop();
    // The player's picture belongs to the player, not to this window.
    if (player_ && player_->widget()) {
        player_->widget()->removeEventFilter(this);
        if (GroupBox1->layout())
            GroupBox1->layout()->removeWidget(player_->widget());
        player_->widget()->hide();
        // Unparenting before player_.reset() keeps the dialog's own child cleanup from deleting
        // the widget a second time; the widget is left to the player.
        player_->widget()->setParent(nullptr);
    }
    player_.reset();
}

void FlashExportWindow::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    GroupBox1 = new QGroupBox(QStringLiteral("FLASH动画"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* inside = new QVBoxLayout(GroupBox1);
    inside->setContentsMargins(4, 4, 4, 4);
    // With no player the group box stays empty, and FormShow refuses to open because player_usable
    // fails.
    if (player_) {
        QWidget* w = player_->widget();
        w->setParent(GroupBox1);
        w->setMinimumSize(16, 16);
        inside->addWidget(w);
        w->hide();  // until a movie is shown
        w->installEventFilter(this);  // Label1 shows the size it really has
    }
    root->addWidget(GroupBox1, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    // Ignored horizontally and fixed vertically: the panel neither holds the window wide nor takes
    // extra height. A resize therefore lands on the group box and the player widget, which is what
    // preset_chosen's size arithmetic relies on.
    bottom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(bottom);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    auto digits = [bottom](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"), bottom);
        e->setObjectName(QString::fromLatin1(name));
        // Digits only, few enough that the number always fits.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
        e->setMaximumWidth(80);
        return e;
    };
    auto* range = new QHBoxLayout;
    Edit1 = digits("Edit1");
    Edit2 = digits("Edit2");
    auto* l1 = new QLabel(QStringLiteral("起始帧"), bottom);
    auto* l2 = new QLabel(QStringLiteral("结束帧"), bottom);
    l1->setBuddy(Edit1);
    l2->setBuddy(Edit2);
    range->addWidget(l1);
    range->addWidget(Edit1);
    range->addSpacing(8);
    range->addWidget(l2);
    range->addWidget(Edit2);
    range->addStretch(1);
    grid->addLayout(range, 0, 0, 1, 2);

    auto* l3 = new QLabel(QStringLiteral("预设尺寸:"), bottom);
    ComboBox1 = new QComboBox(bottom);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const FlashPreset& p : kFlashPresets)
        ComboBox1->addItem(text(p.text));
    // The long first entry must not hold the window wider than the smallest preset.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(12);
    l3->setBuddy(ComboBox1);
    grid->addWidget(l3, 1, 0);
    grid->addWidget(ComboBox1, 1, 1);

    TrackBar1 = new QSlider(Qt::Horizontal, bottom);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Stays empty until FormShow sets it to 0..total_frames.
    TrackBar1->setRange(0, 0);
    // The player goes to where the knob is let go: every frame on the way would
    // each cost a reload and a replay of the movie up to there.
    TrackBar1->setTracking(false);
    grid->addWidget(TrackBar1, 2, 0, 1, 2);

    Label1 = new QLabel(bottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(Label1, 3, 0, 1, 2);

    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(6);
    auto button = [bottom](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn3 = button("BitBtn3", QStringLiteral("暂停播放"));
    BitBtn2 = button("BitBtn2", QStringLiteral("播放动画"));
    BitBtn1 = button("BitBtn1", QStringLiteral("导出序列"));
    BitBtn4 = button("BitBtn4", QStringLiteral("导出GIF动画"));
    // "播放动画" lies exactly over "暂停播放": hiding it uncovers the other.
    buttons->addWidget(BitBtn3, 0, 0);
    buttons->addWidget(BitBtn2, 0, 0);
    BitBtn2->raise();
    buttons->addWidget(BitBtn1, 0, 1);
    buttons->addWidget(BitBtn4, 0, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);

    ProgressBar1 = new QProgressBar(bottom);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    grid->addWidget(ProgressBar1, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    root->addWidget(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &FlashExportWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &FlashExportWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &FlashExportWindow::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &FlashExportWindow::BitBtn4Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &FlashExportWindow::track_changed);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &FlashExportWindow::preset_chosen);
    // Enter in the start field moves the track bar there.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { TrackBar1->setValue(field(Edit1)); });

    // The player's own timer moves the movie on; this one lets the window follow it.
    follow_ = new QTimer(this);
    follow_->setInterval(kFollowMs);
    connect(follow_, &QTimer::timeout, this, &FlashExportWindow::follow_playback);

    update_label();
    resize(440, 560);
}

// Returns 0 for an empty field or text that is not a number, so a cleared field reads as frame 0.
int FlashExportWindow::field(const QLineEdit* e) const
{
    bool ok = false;
    const int v = e->text().toInt(&ok);
    return ok ? v : 0;
}

bool FlashExportWindow::player_usable()
{
    // A host without a flash_ok callback counts as having no player.
    if (!host_.flash_ok || !host_.flash_ok())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = player_ && player_->ready();  // the first time, this starts the engine
    QApplication::restoreOverrideCursor();
    // Only a player that fails to start is reported back; a host that already said no is left
    // alone.
    if (!ok && host_.flash_failed)
        host_.flash_failed();
    return ok;
}

void FlashExportWindow::open_from_main(const QStringList& selected)
{
    if (selected.isEmpty())
        return;
    // Only the first selected entry is looked at; the rest of the selection is ignored.
    if (!is_flash_file(selected.first())) {
        prompt_.tell(text(kFlashNotSwfText));
        return;
    }
    flash_path_ = selected.first();
    if (!FormShow())
        return;
    // Blocks until the window closes.
    exec();
}

bool FlashExportWindow::FormShow()
{
    if (!player_usable()) {
        prompt_.tell(text(kFlashNoPlayerText));
        close();
        return false;
    }
    QWidget* w = player_->widget();
    w->show();
    w->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    player_->set_movie(flash_path_);
    QApplication::restoreOverrideCursor();
    const int total = player_->total_frames();
    // Signals are blocked so that setting range and value does not reach track_changed and seek
    // the player.
    TrackBar1->blockSignals(true);
    // max with 0 keeps a negative frame count from giving an inverted range.
    TrackBar1->setRange(0, std::max(total, 0));
    TrackBar1->setValue(0);
    TrackBar1->blockSignals(false);
    // The end field gets the last frame counted from 0, e.g. a movie of 120 frames gives 119.
    Edit2->setText(QString::number(total - 1));
    BitBtn2->show();
    update_label();
    // Clears flags left over from an earlier opening of the same window.
    stop_ = false;
    close_pending_ = false;
    follow_->start();
    // A movie that cannot be shown still opens the window; the reason only appears as a warning.
    const QString why = player_->last_error();
    if (!why.isEmpty())
        prompt_.warn(QStringLiteral("无法播放该FLASH动画:\n") + why);
    return true;
}

void FlashExportWindow::follow_playback()
{
    if (!player_ || !isVisible())
        return;
    if (player_->playing()) {
        // Hiding the play button uncovers the pause button. track_changed reads this hidden state
        // as "playing".
        BitBtn2->hide();
        const int f = player_->frame_num();
        Edit1->setText(QString::number(f));
        if (!TrackBar1->isSliderDown())  // the knob stays under the user's hand
            TrackBar1->setValue(f);
    } else {
        BitBtn2->show();
    }
}

void FlashExportWindow::BitBtn2Click()
{
    if (!player_ || exporting_)
        return;
    // The movie is loaded afresh before seeking to the knob's frame.
    player_->set_movie(flash_path_);
    player_->goto_frame(TrackBar1->value());
    player_->play();
    BitBtn2->hide();
}

void FlashExportWindow::BitBtn3Click()
{
    if (!player_ || exporting_)
        return;
    // Unloading and loading again puts the player on a fresh copy of the movie. It is then sent to
    // the frame after the knob's position, and play is not called.
    unload_movie();
    player_->set_movie(flash_path_);
    player_->goto_frame(TrackBar1->value() + 1);
    BitBtn2->show();
}

void FlashExportWindow::track_changed(int position)
{
    // Returns during an export, because frame_done moves the knob for every written frame. Also
    // returns when the knob only echoes the player's own frame.
    if (!player_ || exporting_ || position == player_->frame_num())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);  // far frames of a long movie take seconds
    player_->goto_frame(position);
    QApplication::restoreOverrideCursor();
    // A hidden play button means the movie was playing, so it plays on from the new frame.
    if (BitBtn2->isHidden())
        player_->play();
}

void FlashExportWindow::preset_chosen(int index)
{
    // Index 0, the custom entry, changes nothing; the upper bound guards the table.
    if (index <= 0 || index >= int(std::size(kFlashPresets)) || !player_)
        return;
    const QSize now = player_->widget()->size();
    const FlashPreset& p = kFlashPresets[index];
    // Grows the dialog by the gap between preset and widget, e.g. a widget of 400x300 and preset
    // 640x480 grow the window by 240x180.
    resize(width() + p.width - now.width(), height() + p.height - now.height());
}

void FlashExportWindow::update_label()
{
    const int total = player_ ? player_->total_frames() : 0;
    const QSize s = player_ ? player_->widget()->size() : QSize();
    Label1->setText(QStringLiteral("总帧数:%1  导出尺寸:%2 x %3").arg(total).arg(s.width()).arg(s.height()));
}

bool FlashExportWindow::eventFilter(QObject* obj, QEvent* e)
{
    // Keeps the label's export size equal to the widget's real size; the event itself is passed on
    // untouched.
    if (player_ && obj == player_->widget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        update_label();
    return QDialog::eventFilter(obj, e);
}

void FlashExportWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Resizes before a movie is shown change nothing here.
    if (!player_ || !player_->widget()->isVisible())
        return;
    player_->widget()->setFocus();
    update_label();
    // The box returns to the custom entry, since a size set by hand matches no preset. Index 0
    // does nothing in preset_chosen, so this causes no further resize.
    ComboBox1->setCurrentIndex(0);
}

void FlashExportWindow::begin_export(int start, int end)
{
    exporting_ = true;
    stop_ = false;
    // max keeps a reversed range from inverting the bar, e.g. start 30 and end 10 give 30..30.
    ProgressBar1->setRange(start, std::max(start, end));
    ProgressBar1->setValue(start);
    BitBtn1->setText(QStringLiteral("停止"));
    set_movers_enabled(false);  // the movie stands still for the run
}

void FlashExportWindow::set_movers_enabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn2, BitBtn3, TrackBar1, ComboBox1})
        w->setEnabled(on);
}

void FlashExportWindow::unload_movie()
{
    player_->set_movie(QStringLiteral("0"));
    player_->stop_play();
    player_->stop();
}

void FlashExportWindow::end_export()
{
    BitBtn1->setText(QStringLiteral("导出序列"));
    set_movers_enabled(true);
    // Clears a stop request so that it cannot end the next run.
    stop_ = false;
    exporting_ = false;
}

bool FlashExportWindow::frame_done(int f)
{
    ProgressBar1->setValue(f);
    Edit1->setText(QString::number(f));
    TrackBar1->setValue(f);
    // Runs pending events so the Stop button, closing and redraws work mid-export. A click handled
    // here sets stop_, and returning it lets the export end the run.
    QApplication::processEvents();
    return stop_;
}

std::optional<FlashExportRun> FlashExportWindow::range_run()
{
    if (!player_)
        return std::nullopt;
    FlashExportRun run;
    run.start = field(Edit1);
    run.end = field(Edit2);
    // A range that flash_export_range refuses exports nothing.
    if (!flash_export_range(run.start, run.end, player_->total_frames(), prompt_))
        return std::nullopt;
    // Without a save_options callback the run keeps its default save options.
    if (host_.save_options)
        run.save = host_.save_options();
    return run;
}

int FlashExportWindow::run_export(const FlashExportRun& run, const std::function<int(const FlashFrameDone&)>& body)
{
    begin_export(run.start, run.end);
    // The body gets frame_done as its per-frame callback; its return value, the frame count, is
    // passed back.
    const int n = body([this](int f) { return frame_done(f); });
    end_export();
    return n;
}

void FlashExportWindow::BitBtn1Click()
{
    if (exporting_) {  // "停止": the run ends after the current frame
        stop_ = true;
        return;
    }
    const auto run = range_run();
    if (!run)
        return;
    int type = 0;
    // The file type picked in the dialog chooses the extension of the written files.
    const auto name = prompt_.save_file_of_type(QStringLiteral("导出序列"), text(kFlashSequenceFilter), type);
    if (!name || name->isEmpty())
        return;
    run_export(*run, [&](const FlashFrameDone& done) {
        return export_flash_sequence(*player_, *run, *name, flash_sequence_ext(type), prompt_, done);
    });
    if (close_pending_)  // the window was closed during the run
        close();
}

void FlashExportWindow::BitBtn4Click()
{
    // The delay is asked for first; a cancelled dialog falls back to "60".
    const auto typed = prompt_.input_text(text(kFlashGifCaption), text(kFlashGifPrompt), QStringLiteral("60"));
    const int delay = gif_delay_from_text(typed ? *typed : QStringLiteral("60"));
    if (exporting_) {
        stop_ = true;
        return;
    }
    auto run = range_run();
    if (!run)
        return;
    run->gif_delay = delay;
    const auto name = prompt_.save_file(QStringLiteral("导出GIF动画"), text(kFlashGifFilter));
    if (!name || name->isEmpty())
        return;
    const int frames = run_export(*run, [&](const FlashFrameDone& done) {
        return export_flash_gif(*player_, *run, flash_gif_target(*name), prompt_, done);
    });
    // The done message appears only when at least one frame was written.
    if (frames > 0)
        prompt_.tell(text(kFlashGifDoneText));
    if (close_pending_)
        close();
}

// Closing (the window's close button, Escape, close()) comes here through
// QDialog. It unloads the movie; during an export it first stops the run, which
// closes the window when it has ended.
bool FlashExportWindow::form_close()
{
    // Closing during an export is deferred: the run is told to stop, and the export handler calls
    // close() again after run_export returns. Returning false keeps the dialog open meanwhile.
    if (exporting_) {
        stop_ = true;
        close_pending_ = true;
        return false;
    }
    close_pending_ = false;
    follow_->stop();
    if (player_) {
        player_->widget()->hide();
        unload_movie();
    }
    return true;
}

void FlashExportWindow::reject()
{
    // QDialog::reject runs only when form_close lets the window close.
    if (form_close())
        QDialog::reject();
}

}  // namespace lumtrex
