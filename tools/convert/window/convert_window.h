// The converter window: two pages, "格式转换" (format conversion) and
// "分辨率转换" (resolution conversion), over the files selected in the main
// list. Opening builds both lists; a run works on the shared worker pool and
// hands each file back in list order, so rows leave the list from the top and
// messages come in the order of the files.
#pragma once

#include "tools/convert/window/convert_host.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace lumtrex {

class FormatPage;
class OrderedRun;
class Prompt;
class SizePage;

extern const char* const kNoPictureText;       // "没有选中图片文件，该功能只能用于图片文件！"

class ConvertWindow : public QDialog {
    Q_OBJECT
public:
    ConvertWindow(ConvertHost host, Prompt& prompt, QWidget* parent = nullptr);
    ~ConvertWindow() override;

    // The main window's command: opens the window modally on the selection.
    void open_window();
    // Opening without the modal loop (the tests show the window themselves):
    // builds both lists from the selection; false when no file can be
    // converted ("没有选中图片文件..." has been shown).
    bool FormActivate();

    // Workers of a run (the box "同时处理", 1 ... one per core; all cores at
    // first, then kept between openings).
    void set_jobs(int jobs);
    int jobs() const;

    FormatPage* format_page() const { return format_; }
    SizePage* size_page() const { return size_; }
    // The folder of the listed files, with a trailing "/".
    QString conv_dir() const { return conv_dir_; }
    bool running() const { return run_ != nullptr; }

    void SpeedButton2Click();  // "开始转换"
    void SpeedButton3Click();  // "开始调整"

signals:
    // A row has left the list during a run; `waiting` rows are left.
    void rowFinished(int waiting);

protected:
    // "取 消", Escape and the close box: no file starts any more; the window closes.
    void reject() override;

private:
    void size_row_selected();
    // Runs `run` until every file started has been handed back, removing the
    // first row of `list` for each; then closes the window and refreshes the
    // main list.
    void drive(OrderedRun& run, QTableWidget* list, QPushButton* start);
    // The progress panel: "k / n" for the file the run waits on (the first
    // row still listed) and its name.
    void show_progress(QTableWidget* list, int total);

    ConvertHost host_;
    Prompt& prompt_;
    QTabWidget* PageControl1;
    FormatPage* format_;
    SizePage* size_;
    QWidget* Panel1;
    QLabel* panel_label_;
    QProgressBar* ProgressBar1;
    QLabel* file_label_;   // FileLabel: the file being worked on
    QSpinBox* SpinEdit1;   // workers of a run

    QString conv_dir_;
    bool conv_cancel_ = false;
    OrderedRun* run_ = nullptr;  // the run in progress
};

}  // namespace lumtrex
