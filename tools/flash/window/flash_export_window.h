// The Flash export window: the movie playing in its own player, the frame
// range, the preset sizes and the two exports. The exports themselves are
// export_flash_sequence and export_flash_gif (tools/flash/flash_export.h).
#pragma once

#include "tools/flash/flash_export.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace lumtrex {

class FlashPlayer;
class Prompt;

// What the window needs of the main window.
struct FlashExportHost {
    // Whether the program has a Flash player (flash_ok).
    std::function<bool()> flash_ok;
    // The player could not be started after all: flash_ok is cleared.
    std::function<void()> flash_failed;
    // JPEG quality and GIF palette of the files written.
    std::function<SaveOptions()> save_options;
};

// The preset player sizes of "预设尺寸:", in the box's order; the first entry
// (index 0) changes nothing and has an empty size.
struct FlashPreset {
    const char* text;
    int width;
    int height;
};
extern const FlashPreset kFlashPresets[10];

class FlashExportWindow : public QDialog {
    Q_OBJECT
public:
    // `player` may be null (a build without one): the window then refuses to work.
    FlashExportWindow(Prompt& prompt, FlashExportHost host, std::unique_ptr<FlashPlayer> player,
                      QWidget* parent = nullptr);
    ~FlashExportWindow() override;

    // Opening from the main window with its selection: the first entry must be
    // a Flash movie ("请选择一个FLASH动画文件!"). Shows the window modally and
    // returns when it closes.
    void open_from_main(const QStringList& selected);

    // What opening does once the movie path is set: false when there is no
    // player ("对不起,系统不支持FLASH动画,请安装相关插件!"; the window closes).
    bool FormShow();
    void set_flash_path(const QString& path) { flash_path_ = path; }
    FlashPlayer* player() const { return player_.get(); }
    bool exporting() const { return exporting_; }

    // The buttons.
    void BitBtn1Click();  // "导出序列" / "停止"
    void BitBtn2Click();  // "播放动画"
    void BitBtn3Click();  // "暂停播放"
    void BitBtn4Click();  // "导出GIF动画"

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void reject() override;

private:
    void build();
    bool player_usable();
    void follow_playback();
    void track_changed(int position);
    void preset_chosen(int index);
    void update_label();
    // The fields as a run, after the range check; nullopt when nothing is exported.
    std::optional<FlashExportRun> range_run();
    // Runs one export with the window in its exporting state.
    int run_export(const FlashExportRun& run, const std::function<int(const FlashFrameDone&)>& body);
    void begin_export(int start, int end);
    void end_export();
    // Play, pause, the track bar and the presets: what moves the movie.
    void set_movers_enabled(bool on);
    // Leaves the player with no movie, stopped.
    void unload_movie();
    bool frame_done(int f);
    bool form_close();
    int field(const QLineEdit* e) const;

    Prompt& prompt_;
    FlashExportHost host_;
    std::unique_ptr<FlashPlayer> player_;
    QString flash_path_;
    bool stop_ = false;
    bool exporting_ = false;
    bool close_pending_ = false;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* follow_ = nullptr;
};

}  // namespace lumtrex
