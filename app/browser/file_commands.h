// The main window's file commands (copy, cut, paste, delete, new folder), its
// one-click transforms, "set as desktop background" and GIF to frames. Plugs
// itself into the window's command table; the work is done by the platform's
// file operation, the transform core and the GIF core.
#pragma once

#include "imaging/effects/transform.h"
#include "platform/file_operation.h"

#include <QObject>
#include <QStringList>

namespace lumtrex {

class MainWindow;
class ProgressPanel;

extern const char* const kFileOpFailedText;  // "操作失败！"
extern const char* const kNewFolderName;     // "新建文件夹"

// The first free name for a new folder in `folder`: "新建文件夹", else
// "新建文件夹-1", "新建文件夹-2", ...
QString new_folder_name(const QString& folder);

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(MainWindow& window);

    // The source list of the last copy or cut, and its operation.
    const QStringList& clip_files() const { return clip_files_; }
    FileOp clip_op() const { return clip_op_; }
    ProgressPanel* progress_panel() const { return panel_; }

    void copy_or_cut(FileOp op);
    void paste();
    void delete_selection();
    void new_folder();
    void transform(Transform t);
    void set_wallpaper();
    void gif_frames();

private:
    // The selected items' full paths: the thumbnails' when that view shows, else the list's.
    QStringList collect_selection() const;
    void set_batch_controls(bool enabled);
    void reload_selected_row(int row);

    MainWindow& w_;
    ProgressPanel* panel_ = nullptr;
    QStringList clip_files_;
    FileOp clip_op_ = FileOp::Copy;
};

}  // namespace lumtrex
