// The movie-stills window: the selected movies in a list, the open one playing
// in a display panel whose size is the size of every still, the fields of the
// run, and the three commands. The runs themselves are run_stills
// (tools/animation/movie_stills.h).
#pragma once

#include "imaging/pixels/quantize.h"
#include "tools/animation/movie_stills.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <functional>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QMediaPlayer;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QVideoWidget;

namespace lumtrex {

class Prompt;

// What the window needs of the main window.
struct MovieStillsHost {
    // Full paths of the entries selected in the main list, in list order.
    std::function<QStringList()> selected_paths;
    // The size text the main list shows for an entry.
    std::function<QString(const QString& path)> size_text;
    // Leaves only these entries selected in the main list.
    std::function<void(const QStringList& keep)> keep_selected;
    // Stops and closes the main window's media preview.
    std::function<void()> close_preview_media;
    // Reads the main list again after a run.
    std::function<void()> refresh;
    std::function<GifPalette()> gif_palette;
};

class MovieStillsWindow : public QDialog {
    Q_OBJECT
public:
    MovieStillsWindow(Prompt& prompt, MovieStillsHost host, QWidget* parent = nullptr);
    ~MovieStillsWindow() override;

    // Opening from the main window: lists the selected movies and shows the
    // window modally, or tells that there is none. Returns when it closes.
    void open_from_main();
    // The listing and first movie of opening, without waiting (tests show the
    // window themselves). False when no movie was selected (already told).
    bool FormActivate();

    // The fields as they stand.
    StillsFields fields() const;
    // The display panel's size: the size of every still.
    QSize display_size() const;

    // The three commands and "取消".
    void run_command(StillsCommand c);
    void cancel();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    class Progress;

    void build();
    QLineEdit* labeled_edit(const char* name, const QString& label, const QString& text, QWidget* parent);
    void open_movie(const QString& path);
    void width_changed();
    void window_resized();
    void place_display(int w, int h);
    void write_size(int w, int h);
    void start_changed();
    void Timer1Timer();
    void close_player();
    void show_still();
    std::int64_t frames_of(qint64 ms) const;

    Prompt& prompt_;
    MovieStillsHost host_;
    bool busy_ = false;
    bool cancel_ = false;
    bool running_ = false;
    bool fit_pending_ = false;  // the open movie waits for the display area's first size
    double movie_aspect_ = 1.0;
    std::int64_t movie_length_ = 0;
    double frame_rate_ = 25.0;

    QTreeWidget* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    QVideoWidget* video_ = nullptr;
    // The frame at the start position, shown until (or where) the player cannot play the movie.
    QLabel* still_ = nullptr;
    QStackedLayout* display_ = nullptr;
    QString movie_path_;
    QMediaPlayer* player_ = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QLineEdit* LabeledEdit5 = nullptr;
    QLineEdit* LabeledEdit6 = nullptr;
    QLineEdit* LabeledEdit7 = nullptr;
    QLineEdit* LabeledEdit8 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace lumtrex
