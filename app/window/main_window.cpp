// The main window: layout, start-up and shutdown.
#include "app/window/main_window.h"

#include <QTimer>

#include "app/browser/file_list_model.h"
#include "app/browser/folder_tree_icons.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "app/thumbnails/thumbnail_view.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/exts.h"
#include "platform/desktop_entry.h"
#include "platform/hot_key.h"
#include "platform/media_types.h"
#include "platform/settings_store.h"
#include "tools/flash/player/flash_player.h"
#include "ui/dialog_prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>


namespace lumtrex {

MainWindow::MainWindow(const MainWindowDeps& deps, QWidget* parent)
    : QMainWindow(parent),
      prompt_(deps.prompt),
      wheel_(deps.clock ? *deps.clock : steady_clock_),
      settings_file_(deps.settings_file.isEmpty() ? SettingsStore::default_file() : deps.settings_file)
{
    if (!prompt_) {
        own_prompt_ = std::make_unique<DialogPrompt>(this);
        prompt_ = own_prompt_.get();
    }
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Lumtrex v1.35"));
    avail_.fill(false);
    avail_[std::size_t(Avail::Always)] = true;
    avail_[std::size_t(Avail::Refresh)] = true;
    build_layout();
    build_toolbar();
    build_menus();
    connect_commands();
    connect_browser();
    apply_availability();
    resize(1024, 720);
    start_up(deps);
    thumbs_ = std::make_unique<ThumbnailView>(*this);
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    shut_down();
    // Children go after this body; their signals must not reach a half-destroyed window.
    list_view_->selectionModel()->disconnect(this);
    tree_view_->selectionModel()->disconnect(this);
    list_model_->disconnect(this);
    preview_->disconnect(this);
}

void MainWindow::build_layout()
{
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("ClientArea"));
    central_layout_ = new QVBoxLayout(central_);
    central_layout_->setContentsMargins(0, 0, 0, 0);
    central_layout_->setSpacing(0);
    setCentralWidget(central_);

    splitter1_ = new QSplitter(Qt::Horizontal, central_);
    splitter1_->setObjectName(QStringLiteral("PTSplitter1"));
    central_layout_->addWidget(splitter1_);

    splitter2_ = new QSplitter(Qt::Vertical, splitter1_);
    splitter2_->setObjectName(QStringLiteral("PTSplitter2"));

    // Folder tree over the whole file system.
    tree_model_ = new QFileSystemModel(this);
    tree_model_->setObjectName(QStringLiteral("ShellTreeModel"));
    // Hidden folders too, as the list shows hidden entries.
    tree_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    tree_model_->setReadOnly(true);
    tree_model_->setIconProvider(new FolderTreeIcons(tree_model_));
    tree_model_->setRootPath(QDir::rootPath());
    tree_view_ = new QTreeView(splitter2_);
    tree_view_->setObjectName(QStringLiteral("ShellTreeView1"));
    tree_view_->setModel(tree_model_);
    tree_view_->setHeaderHidden(true);
    for (int c = 1; c < tree_model_->columnCount(); ++c)
        tree_view_->hideColumn(c);
    tree_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Preview.
    preview_group_ = new QGroupBox(QStringLiteral("预览"), splitter2_);
    preview_group_->setObjectName(QStringLiteral("GroupBox1"));
    auto* group_layout = new QVBoxLayout(preview_group_);
    group_layout->setContentsMargins(2, 2, 2, 2);
    preview_ = new PreviewPane(state_, preview_group_);
    group_layout->addWidget(preview_);
    splitter2_->addWidget(tree_view_);
    splitter2_->addWidget(preview_group_);
    splitter2_->setSizes({217, 400});

    // Right pane: header strip, detailed list, thumbnail view.
    auto* right = new QWidget(splitter1_);
    right->setObjectName(QStringLiteral("ListPane"));
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    auto* header = new QFrame(right);
    header->setObjectName(QStringLiteral("HeaderControl1"));
    header->setFixedHeight(25);
    header->setFrameShape(QFrame::NoFrame);
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(2, 0, 2, 0);
    header_layout->setSpacing(2);
    right_layout->addWidget(header);

    list_model_ = new FileListModel(this);
    list_view_ = new QTreeView(right);
    list_view_->setObjectName(QStringLiteral("filelistview"));
    list_view_->setModel(list_model_);
    list_view_->setRootIsDecorated(false);
    list_view_->setItemsExpandable(false);
    list_view_->setUniformRowHeights(true);
    list_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_view_->setAllColumnsShowFocus(true);
    list_view_->setSortingEnabled(true);
    list_view_->sortByColumn(FileListModel::NameColumn, Qt::AscendingOrder);
    list_view_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_view_->setDragDropMode(QAbstractItemView::DropOnly);
    list_view_->setDefaultDropAction(Qt::CopyAction);
    list_view_->header()->setStretchLastSection(false);
    list_view_->header()->setSectionResizeMode(FileListModel::NameColumn, QHeaderView::Stretch);
    list_view_->header()->resizeSection(FileListModel::SizeColumn, 80);
    list_view_->header()->resizeSection(FileListModel::TypeColumn, 140);
    list_view_->header()->resizeSection(FileListModel::DateColumn, 160);
    right_layout->addWidget(list_view_);

    thumb_view_ = new QListWidget(right);
    thumb_view_->setObjectName(QStringLiteral("ListView1"));
    thumb_view_->setViewMode(QListView::IconMode);
    thumb_view_->setIconSize(QSize(64, 64));
    thumb_view_->setResizeMode(QListView::Adjust);
    thumb_view_->setMovement(QListView::Static);
    thumb_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    thumb_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    thumb_view_->setContextMenuPolicy(Qt::CustomContextMenu);
    thumb_view_->hide();
    right_layout->addWidget(thumb_view_);

    splitter1_->addWidget(splitter2_);
    splitter1_->addWidget(right);
    splitter1_->setStretchFactor(1, 1);
    splitter1_->setSizes({278, 746});

    // Status bar: two panels, the first 65 percent of the window's width.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    auto* panels = new QWidget(bar);
    panels->setObjectName(QStringLiteral("StatusPanels"));
    auto* panels_layout = new QHBoxLayout(panels);
    panels_layout->setContentsMargins(0, 0, 0, 0);
    panels_layout->setSpacing(2);
    panel0_ = new QLabel(panels);
    panel0_->setObjectName(QStringLiteral("StatusPanel0"));
    panel1_ = new QLabel(panels);
    panel1_->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel* p : {panel0_, panel1_}) {
        p->setFrameShape(QFrame::StyledPanel);
        p->setFrameShadow(QFrame::Sunken);
        p->setTextFormat(Qt::PlainText);
        p->setMinimumWidth(1);
        p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // The first panel takes 65 percent of the width, the second the rest.
    panels_layout->addWidget(panel0_, 65);
    panels_layout->addWidget(panel1_, 35);
    bar->addWidget(panels, 1);
}

QString MainWindow::panel_text(int panel) const { return panel == 0 ? panel0_->text() : panel1_->text(); }


void MainWindow::start_up(const MainWindowDeps& deps)
{
    // The global capture key; failing to get it is not reported.
    hot_key_ = std::make_unique<GlobalHotKey>();
    connect(hot_key_.get(), &GlobalHotKey::activated, this, &MainWindow::hotkey_message);
    if (deps.register_hot_key)
        hot_key_->register_key(kHotKeyId);

    state_.out_dir.clear();
    state_.pic_exts = QString::fromLatin1(kPicExts);
    state_.conv_exts = QString::fromLatin1(kConvExts);
    state_.media_exts.clear();
    state_.view_bmp.reset(50, 50, PixelFormat::Bit24);
    state_.view_bmp.fill({255, 255, 255});
    state_.work_bmp.reset(50, 50, PixelFormat::Bit24);
    state_.paint_bmp = Bitmap();

    state_.media_exts = media_exts_from_mime_db();

    connect(list_model_, &FileListModel::directoryLoaded, this, &MainWindow::directory_loaded);

    // Stored settings. Without a stored folder (or when it is gone) the tree
    // starts at the user's home folder.
    const MainSettings stored = SettingsStore(settings_file_).read_main();
    state_.apply(stored);
    QString start = !stored.path.isEmpty() && QFileInfo(stored.path).isDir() ? stored.path : QDir::homePath();

    if (!deps.desktop_entry_file.isEmpty()) {
        const QString program = deps.program_path.isEmpty() ? QCoreApplication::applicationFilePath() : deps.program_path;
        write_desktop_entry(deps.desktop_entry_file, desktop_entry_text(program, desktop_mime_types()));
    }

    // The command-line file: its folder is opened instead of the stored one, and
    // the file is looked up once the list has read the folder.
    if (!deps.args.isEmpty() && !deps.args.first().isEmpty()) {
        const QString folder = absolute_folder(deps.args.first());
        if (is_dir(folder)) {
            start = folder;
            cmd_file_ = QFileInfo(absolute_path(deps.args.first())).fileName();
            cmd_pending_ = !cmd_file_.isEmpty();
        }
    }
    set_folder(start);

    // Only a build with a player claims one here; whether it really starts is
    // settled at the first movie (flash_usable), so start-up never pays for it.
    flash_ = create_flash_player();
    state_.flash_ok = flash_ != nullptr;
    if (flash_) {
        preview_->set_flash_player(flash_.get());
        flash_->widget()->hide();
    }
}

bool MainWindow::flash_usable()
{
    if (state_.flash_ok && !flash_->ready())
        state_.flash_ok = false;
    return state_.flash_ok;
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void MainWindow::FormShow()
{
    list_view_->setFocus();
    // The tree could not scroll while the window was hidden; once it has its
    // size, bring the current folder into view.
    QTimer::singleShot(0, this, [this] { reveal_folder_in_tree(); });
    if (cmd_item_.isValid()) {
        const int row = cmd_item_.row();
        select_row(row, true);
        focus_row(row);
        list_view_->scrollTo(cmd_item_);
    }
}

void MainWindow::shut_down()
{
    if (shut_down_)
        return;
    shut_down_ = true;
    hot_key_->unregister_key();
    emit shuttingDown();
    state_.closing = true;
    set_view(state_, Bitmap());
    state_.work_bmp = Bitmap();
    state_.paint_bmp = Bitmap();
    // A failed write is not reported; the next start reads the defaults. The
    // settings are text: a folder whose path is no valid UTF-8 is stored as
    // the nearest folder above it that has one.
    SettingsStore(settings_file_).write_main(state_.stored(nearest_text_path(folder_)));
    preview_->stop_animation();
    preview_->close_media();
}

}  // namespace lumtrex
