// The batch image editor `Tbatpic` ("图像编辑"): the picture list, the seven
// settings pages, the preview with its view buttons, and the bottom bar that
// saves the pictures or makes one animated GIF of them.
//
// Entry point: create the window once with an EditorHost and call edit() with
// the files to open it modally on, e.g. the main window's selection, or a
// fresh screen capture (set host.capture_open first; closing then removes the
// capture file "ScreenCopy<n>.BMP" of the program folder and counts
// capture_count back). Files of other kinds than .tga, .bmp, .jpg, .jpeg and
// .gif are left out; when none remains the window says so and does not open.
#pragma once

#include "editor/placement_grid.h"
#include "editor/date_text.h"
#include "editor/render.h"
#include "editor/window/editor_host.h"
#include "editor/window/logo_tab.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumtrex {

class BorderTab;
class ColourTab;
class CropTab;
class DateTab;
class DrawingTab;
class PreviewCanvas;
class EditorProgressPanel;
class RenderWorker;
class SettingsTab;
class TextTab;
struct RenderOutput;

class Tbatpic : public QDialog {
    Q_OBJECT
public:
    // The list's columns.
    enum Column { NameColumn, TypeColumn, SizeColumn, TimeColumn, PathColumn };

    explicit Tbatpic(EditorHost& host, QWidget* parent = nullptr);
    ~Tbatpic() override;

    // Opens the editor modally on `files` and returns when it has closed.
    void edit(const QList<EditorFile>& files);
    // The opening (on the shown window) without the modal loop: fills the list
    // and shows the first picture. False (after the message) when no file is of the editor's kinds.
    bool FormActivate(const QList<EditorFile>& files);

    // The settings as the pages hold them now.
    EditorSettings settings() const;
    // Shows settings on the pages (a preset) and renders.
    void apply_settings(const EditorSettings& s, const ShapeList& shapes);
    // The last picture rendered for the preview (work_bmp) once every render
    // asked for has finished.
    const Bitmap& work_bmp();
    const Bitmap& source_picture() const;
    ShapeList& shapes() { return shapes_; }
    PreviewCanvas* canvas() const { return canvas_; }
    QTreeWidget* list() const { return list_; }
    RenderWorker* worker() const { return worker_.get(); }
    bool running() const { return running_; }

    // Renders the current picture with the settings of the pages (uppic):
    // off the interface thread; the preview follows when it is done.
    void uppic();
    // The pages' stamp size measured by the last render (stamp_w, stamp_h).
    StampSize stamp_size() const { return stamp_; }

    // The bottom bar and the view buttons, as their clicks run them.
    void BitBtn1Click();   // "全部处理[A]"
    void BitBtn3Click();   // "单张处理[S]"
    void BitBtn12Click();  // "修改固定"
    void BitBtn9Click();   // "移除[D]"
    void BitBtn14Click();  // "存为GIF动画"
    void SpeedButton1Click();  // "停 止"
    void save_preset();    // "保存设置…"
    void load_preset();    // "载入设置…"
    void load_logo(LogoTab::Box box, const QString& file);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Construction (editor_window.cpp).
    void build();
    QWidget* build_bottom_bar();
    QWidget* build_view_buttons();
    void connect_tabs();
    void read_stored_pictures();

    // Pictures and rows (editor_window_rows.cpp).
    void add_row(const EditorFile& f);
    // Loads the row's picture as the source picture. A picture that cannot be
    // loaded leaves no picture at all (never the previous one, which a save
    // would write under this row's name): the preview says so and the row is marked.
    bool showpic(int row);
    // A row whose file was not loaded or not written: shown in red with the
    // reason as its tip, until its picture loads.
    void mark_row(QTreeWidgetItem* item, const QString& reason);
    void unmark_row(QTreeWidgetItem* item);
    void row_selected();
    void compose_date_text();
    std::optional<QString> compose_date_text_for(const QString& photo_time) const;
    int first_selected_row() const;
    void select_row_after_removal(int index);
    void grid_released(EditorTab tab, GridCell cell);
    void frame_chosen();
    void logo_load_requested(LogoTab::Box box, bool general_reader);
    void logo_invert(LogoTab::Box box);
    void rendered(const std::shared_ptr<RenderOutput>& out);
    bool dragging() const;
    void drag_ended();
    EditorTab active_tab() const;
    void take_typing();

    // Runs (editor_window_batch.cpp).
    bool nothing_to_change();
    // main: every selected row is loaded, rendered and saved; a row leaves the
    // list only when its file was written. A stop is honoured before the next
    // picture starts. Failed rows stay, marked, and one message names each of
    // them with its reason.
    void run_selected();
    // One message naming each file not processed and why.
    void tell_failures(const QList<QPair<QString, QString>>& failures);
    void set_running(bool on, const QString& line, int total);
    void list_emptied();
    void out_dir_clicked();
    OutputMode output_mode() const;
    bool save_current(const QString& source, const QString& target);
    RenderResult uppic_once(const Bitmap& picture, int pic_bits, const EditorSettings& s) const;

    // Keys and view (editor_window_keys.cpp).
    bool window_key(QKeyEvent* e, bool press, QWidget* receiver);
    void full_screen();
    void focus_list();

    EditorHost& host_;
    Prompt& prompt_;
    std::unique_ptr<RenderWorker> worker_;

    // Controls.
    QTreeWidget* list_ = nullptr;
    QTabWidget* pages_ = nullptr;
    DateTab* date_ = nullptr;
    TextTab* text_ = nullptr;
    LogoTab* logo_ = nullptr;
    ColourTab* colour_ = nullptr;
    DrawingTab* drawing_ = nullptr;
    CropTab* crop_ = nullptr;
    BorderTab* border_ = nullptr;
    QList<SettingsTab*> tabs_;
    PreviewCanvas* canvas_ = nullptr;
    QGroupBox* finish_ = nullptr;  // "完成"
    QWidget* view_buttons_ = nullptr;
    QRadioButton* overwrite_ = nullptr;
    QRadioButton* new_file_ = nullptr;
    QRadioButton* to_folder_ = nullptr;
    QStatusBar* status_ = nullptr;
    QList<QSlider*> sliders_;
    EditorProgressPanel* panel_ = nullptr;

    // State.
    std::shared_ptr<const Bitmap> source_;  // the unedited picture of the shown row
    QString source_path_;                   // the file source_ was loaded from; empty without one
    QByteArray source_icc_;                 // its colour profile: the canvas shows it converted to sRGB
    int pic_bits_ = 24;
    Bitmap work_;                           // the last rendered picture
    int work_bits_ = 24;
    std::shared_ptr<const EditorPictures> pictures_;
    ShapeList shapes_;
    QString photo_time_;
    StampSize stamp_;
    bool batch_busy_ = false;
    bool stop_flag_ = false;
    bool running_ = false;
    bool close_pending_ = false;
    bool quick_ = false;  // the last render asked for is a quick one (a drag is under way)
    bool exact_only_ = false;
};

}  // namespace lumtrex
