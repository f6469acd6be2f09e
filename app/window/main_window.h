// The main window: folder tree, preview, file list, toolbar, menus and status
// bar. It owns the program-wide state (AppState) and hands it to the tool
// windows; the tools plug their commands in with plug().
#pragma once

#include "app/browser/selection_status.h"
#include "app/state/app_state.h"
#include "app/window/commands.h"
#include "app/window/tick_clock.h"
#include "app/window/wheel_stepper.h"

#include <QHash>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFileSystemModel;
class QGroupBox;
class QItemSelection;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QTreeView;
class QVBoxLayout;

namespace lumtrex {

class FileListModel;
class FlashPlayer;
class GlobalHotKey;
class PreviewPane;
class Prompt;
class ThumbnailView;

// The identifier the capture hot key is reported with.
constexpr int kHotKeyId = 10168;

struct MainWindowDeps {
    Prompt* prompt = nullptr;           // every message goes through it; Qt dialogs when null
    const TickClock* clock = nullptr;   // steady clock when null
    QString settings_file;              // the default store when empty
    // The "Open with" entry written at start; none when empty.
    QString desktop_entry_file;
    QString program_path;               // what the entry starts
    bool register_hot_key = true;
    QStringList args;                   // command-line arguments after the program name
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowDeps& deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return state_; }
    Prompt& prompt() { return *prompt_; }

    // ---- for the tool windows ----
    // Binds a tool's command to its buttons and menu items and enables them
    // whenever they are available.
    void plug(Command c, std::function<void()> run);
    bool plugged(Command c) const;
    void set_available(Avail a, bool on);
    bool available(Avail a) const { return avail_[std::size_t(a)]; }
    QTreeView* file_list() const { return list_view_; }
    FileListModel* list_model() const { return list_model_; }
    QTreeView* folder_tree() const { return tree_view_; }
    QListWidget* thumb_view() const { return thumb_view_; }
    ThumbnailView* thumbnails() const { return thumbs_.get(); }
    PreviewPane* preview() const { return preview_; }
    // The folder the list shows.
    QString current_folder() const { return folder_; }
    // Full paths of the selected items, in list order.
    QStringList selected_paths() const;
    // Rows of the selected items, in list order.
    QList<int> selected_rows() const;
    int row_count() const;
    QModelIndex row_index(int row) const;
    // Points the folder tree and the list at a folder.
    void set_folder(const QString& path);
    // Re-reads the list (the "刷新" button).
    void refresh();
    // Loads the first selected file into the preview; see the selection rules.
    bool showpic();
    QString panel_text(int panel) const;
    // Where the list's menu last opened, in screen coordinates ((-1, -1) before it has).
    QPoint popup_point() const { return popup_point_; }

    // ---- commands ----
    void step(int direction);  // +1 next, -1 previous
    void run_edit_command();
    void run_capture_command(bool from_hot_key = false);
    void hotkey_message(int id);
    void enter_full_preview();
    void leave_full_preview(bool focus_list = false);
    bool preview_full() const { return full_; }
    void show_actual_size();
    void select_all();
    // What a double-click on a list item does (the thumbnails open their files through it).
    void open_list_item(const QModelIndex& index) { list_double_click(index); }
    // One wheel notch (down: towards the next picture).
    void wheel_notch(bool down);

signals:
    // The list has loaded the folder's entries (after every folder change or refresh).
    void folderLoaded(const QString& path);
    // The tree selected another folder (the list follows by itself).
    void folderChanged(const QString& path);
    // "刷新" re-read the list.
    void refreshed();
    // The window is going away: a running thumbnail builder stops and is waited for here.
    void shuttingDown();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // Construction (main_window.cpp, main_window_menus.cpp).
    void build_layout();
    void build_toolbar();
    void build_menus();
    QAction* add_item(QMenu* menu, const char* name, const QString& caption);
    void connect_commands();
    void trigger(const QString& control);
    void apply_availability();
    void start_up(const MainWindowDeps& deps);
    void shut_down();
    void FormShow();
    // flash_ok, settled at the first movie: the player's engine is started then,
    // and a player that cannot start clears flash_ok for good.
    bool flash_usable();

    // Browsing (main_window_browse.cpp).
    void connect_browser();
    void folder_changed();
    void reveal_folder_in_tree();
    void on_selection_changed(const QItemSelection& selected, const QItemSelection& deselected);
    // One item selected or deselected; `sel` is the selection after the change.
    void item_event(int row, bool selected, const QList<int>& sel);
    void no_selection();
    void list_double_click(const QModelIndex& index);
    void directory_loaded(const QString& path);
    void find_command_line_file();
    void select_row(int row, bool select);
    void focus_row(int row);
    QModelIndex first_selected() const;
    QString item_path(int row) const;
    void parent_folder();
    void list_menu(const QPoint& global_pos);

    // Keys and mouse (main_window_keys.cpp).
    bool handle_key(QObject* target, QKeyEvent* e);
    void run_if_available(Command c, Avail a);

    AppState state_;
    std::unique_ptr<Prompt> own_prompt_;
    Prompt* prompt_ = nullptr;
    SteadyTickClock steady_clock_;
    WheelStepper wheel_;
    QString settings_file_;
    std::unique_ptr<GlobalHotKey> hot_key_;
    std::unique_ptr<FlashPlayer> flash_;
    std::unique_ptr<ThumbnailView> thumbs_;
    SelectedSizes sel_kb_;

    std::array<bool, kAvailCount> avail_{};
    std::vector<QObject*> controls_;  // the controls of control_table(), in its order
    std::array<std::function<void()>, kCommandCount> commands_;

    // Widgets.
    QSplitter* splitter1_ = nullptr;
    QSplitter* splitter2_ = nullptr;
    QTreeView* tree_view_ = nullptr;
    QFileSystemModel* tree_model_ = nullptr;
    QGroupBox* preview_group_ = nullptr;
    PreviewPane* preview_ = nullptr;
    QWidget* central_ = nullptr;
    QVBoxLayout* central_layout_ = nullptr;
    QTreeView* list_view_ = nullptr;
    FileListModel* list_model_ = nullptr;
    QListWidget* thumb_view_ = nullptr;
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    QMenu* popup1_ = nullptr;
    QMenu* popup2_ = nullptr;
    QMenu* popup3_ = nullptr;
    QAction* n58_ = nullptr;
    QAction* n59_ = nullptr;

    QString folder_;
    QPoint popup_point_{-1, -1};
    bool full_ = false;
    bool shown_ = false;
    bool shut_down_ = false;
    QString cmd_file_;          // the command-line file until it is looked up
    bool cmd_pending_ = false;  // looked up once the folder has loaded
    QPersistentModelIndex cmd_item_;
    // The wheel event last counted: one notch reaches the filter once per widget it passes.
    quint64 last_wheel_time_ = 0;
    QPointF last_wheel_pos_;
};

}  // namespace lumtrex
