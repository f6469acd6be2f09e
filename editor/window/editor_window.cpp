// The editor window: construction, the pages and their wiring, presets.
#include "editor/window/editor_window.h"

#include "editor/editor_pictures.h"
#include "editor/picture_watermark.h"
#include "editor/preview_render.h"
#include "editor/settings_file.h"
#include "editor/window/border_tab.h"
#include "editor/window/colour_tab.h"
#include "editor/window/crop_tab.h"
#include "editor/window/date_tab.h"
#include "editor/window/canvas_mouse.h"
#include "editor/window/drawing_tab.h"
#include "editor/window/drawing_tools.h"
#include "editor/window/logo_tab.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/editor_progress_panel.h"
#include "editor/window/form_kit.h"
#include "editor/window/render_worker.h"
#include "editor/window/text_tab.h"
#include "imaging/codecs/loader.h"
#include "imaging/prompt.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumtrex {

namespace {

// Makes a named push button. autoDefault is off so that Enter in the dialog never presses
// whichever button has focus. A tooltip is set only when a hint is given.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// pictures_ must exist before connect_tabs, which shows its logo and mask. The DrawingTools need
// drawing_, which build creates. The stored logo pictures are read only after the logo page
// exists.
Tbatpic::Tbatpic(EditorHost& host, QWidget* parent)
    : QDialog(parent), host_(host), prompt_(*host.prompt), worker_(std::make_unique<RenderWorker>())
{
    setObjectName(QStringLiteral("Tbatpic"));
    setWindowTitle(QStringLiteral("图像编辑"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The sample set is the starting set of pictures; it is shared as const, so each render job
    // can hold the same pictures without copying them.
    pictures_ = std::make_shared<const EditorPictures>(sample_pictures());
    build();
    connect_tabs();
    auto* tools = new DrawingTools(prompt_, drawing_);
    drawing_->tools_area()->addWidget(tools);
    new CanvasMouse(*this, tools, prompt_);
    read_stored_pictures();
    // Connected last, so no finished render reaches the window before its controls exist.
    connect(worker_.get(), &RenderWorker::rendered, this, &Tbatpic::rendered);
}

Tbatpic::~Tbatpic() = default;

void Tbatpic::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->setSpacing(4);

    auto* top = new QHBoxLayout;
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    date_ = new DateTab(prompt_, pages_);
    text_ = new TextTab(prompt_, pages_);
    logo_ = new LogoTab(prompt_, pages_);
    colour_ = new ColourTab(prompt_, pages_);
    drawing_ = new DrawingTab(prompt_, pages_);
    crop_ = new CropTab(prompt_, pages_);
    border_ = new BorderTab(prompt_, pages_);
    // active_tab converts the page index straight to EditorTab. The order here is therefore both
    // the order of the pages and the order of the EditorTab values, and it must match the seven
    // captions below.
    tabs_ = {date_, text_, logo_, colour_, drawing_, crop_, border_};
    const char* captions[7] = {"拍照日期", "水印文字", "水印图片", "图片颜色调整", "绘制图形", "图片裁剪", "边框"};
    for (int i = 0; i < 7; ++i)
        pages_->addTab(tabs_[i], QString::fromUtf8(captions[i]));
    pages_->setFixedWidth(540);  // all seven captions in one row
    top->addWidget(pages_);

    auto* preview = new QGroupBox(QStringLiteral("效果预览"), this);
    preview->setObjectName(QStringLiteral("GroupBox_preview"));
    auto* pl = new QVBoxLayout(preview);
    pl->setContentsMargins(4, 4, 4, 4);
    canvas_ = new PreviewCanvas(preview);
    pl->addWidget(canvas_);
    top->addWidget(preview, 1);
    top->addWidget(build_view_buttons());
    root->addLayout(top, 1);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("图片类型"), QStringLiteral("尺寸"),
                            QStringLiteral("拍照时间"), QStringLiteral("路径")});
    // Widths in the order of the Column values: name, type, size, photo time, path.
    const int widths[5] = {150, 80, 80, 150, 300};  // the photo time unclipped
    for (int i = 0; i < 5; ++i)
        list_->setColumnWidth(i, widths[i]);
    list_->setFixedHeight(150);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu runs modally; choosing "处理.." processes the selected rows as "单张处理[S]" does,
    // "移除此图像" removes them, and closing the menu without a choice does nothing.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        QAction* process = menu.addAction(QStringLiteral("处理.."));
        QAction* remove = menu.addAction(QStringLiteral("移除此图像"));
        QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(p));
        if (chosen == process)
            BitBtn3Click();
        else if (chosen == remove)
            BitBtn9Click();
    });
    // Each change of selection loads the chosen row as the source picture.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &Tbatpic::row_selected);
    root->addWidget(list_);
    root->addWidget(build_bottom_bar());

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(true);
    status_->showMessage(QStringLiteral("注意：按下“处理”后图片将被修改，重要图片请事先备档！"));
    root->addWidget(status_);

    // Parented to the window but kept outside the layout, so it floats over the window when shown.
    // Its stop button ends a run through SpeedButton1Click.
    panel_ = new EditorProgressPanel(this);
    connect(panel_, &EditorProgressPanel::stopPressed, this, &Tbatpic::SpeedButton1Click);
    resize(1180, 780);
}

QWidget* Tbatpic::build_view_buttons()
{
    view_buttons_ = new QWidget(this);
    view_buttons_->setObjectName(QStringLiteral("Panel1"));
    auto* l = new QVBoxLayout(view_buttons_);
    l->setContentsMargins(0, 8, 0, 0);
    auto* full = button(view_buttons_, "BitBtn4", QStringLiteral("全屏显示"));
    auto* actual = button(view_buttons_, "BitBtn5", QStringLiteral("实际尺寸"));
    auto* fit = button(view_buttons_, "BitBtn6", QStringLiteral("画布尺寸"));
    auto* in = button(view_buttons_, "BitBtn7", QStringLiteral("放大"));
    auto* out = button(view_buttons_, "BitBtn8", QStringLiteral("缩小"));
    auto* pan = button(view_buttons_, "BitBtn11", QStringLiteral("移动"));
    // NoFocus keeps these buttons from taking the keyboard focus; each handler also hands focus
    // back to the list, where the window's keys are read.
    for (QPushButton* b : {full, actual, fit, in, out, pan}) {
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
    }
    l->addStretch();
    connect(full, &QPushButton::clicked, this, &Tbatpic::full_screen);
    connect(actual, &QPushButton::clicked, this, [this] {
        canvas_->actual_size();
        focus_list();
    });
    connect(fit, &QPushButton::clicked, this, [this] {
        canvas_->fit();
        focus_list();
    });
    connect(in, &QPushButton::clicked, this, [this] {
        focus_list();
        canvas_->zoom(true);
    });
    connect(out, &QPushButton::clicked, this, [this] {
        focus_list();
        canvas_->zoom(false);
    });
    connect(pan, &QPushButton::clicked, this, [this] {
        focus_list();
        canvas_->start_pan();
    });
    return view_buttons_;
}

QWidget* Tbatpic::build_bottom_bar()
{
    finish_ = new QGroupBox(QStringLiteral("完成"), this);
    finish_->setObjectName(QStringLiteral("GroupBox_finish"));
    auto* l = new QHBoxLayout(finish_);
    l->setContentsMargins(6, 2, 6, 4);
    overwrite_ = new QRadioButton(QStringLiteral("覆盖原文件"), finish_);
    overwrite_->setObjectName(QStringLiteral("RadioButton9"));
    new_file_ = new QRadioButton(QStringLiteral("存为新文件"), finish_);
    new_file_->setObjectName(QStringLiteral("RadioButton10"));
    new_file_->setChecked(true);
    to_folder_ = new QRadioButton(QStringLiteral("存到指定目录"), finish_);
    to_folder_->setObjectName(QStringLiteral("RadioButton15"));
    // Connected to clicked, not toggled, so only a user's click asks for the folder; setChecked
    // from code does not.
    connect(to_folder_, &QRadioButton::clicked, this, &Tbatpic::out_dir_clicked);
    for (QRadioButton* r : {overwrite_, new_file_, to_folder_})
        l->addWidget(r);
    l->addStretch();
    auto* save = button(finish_, "SaveSettings", QStringLiteral("保存设置…"));
    auto* load = button(finish_, "LoadSettings", QStringLiteral("载入设置…"));
    auto* gif = button(finish_, "BitBtn14", QStringLiteral("存为GIF动画"), QStringLiteral("把列表中的所有图片保存为GIF动画"));
    auto* fix = button(finish_, "BitBtn12", QStringLiteral("修改固定"), QStringLiteral("将当前修改内容应用到图像"));
    auto* all = button(finish_, "BitBtn1", QStringLiteral("全部处理[A]"));
    auto* one = button(finish_, "BitBtn3", QStringLiteral("单张处理[S]"));
    auto* remove = button(finish_, "BitBtn9", QStringLiteral("移除[D]"));
    auto* cancel = button(finish_, "BitBtn2", QStringLiteral("取消"));
    for (QPushButton* b : {save, load, gif, fix, all, one, remove, cancel})
        l->addWidget(b);
    connect(save, &QPushButton::clicked, this, &Tbatpic::save_preset);
    connect(load, &QPushButton::clicked, this, &Tbatpic::load_preset);
    connect(gif, &QPushButton::clicked, this, &Tbatpic::BitBtn14Click);
    connect(fix, &QPushButton::clicked, this, &Tbatpic::BitBtn12Click);
    connect(all, &QPushButton::clicked, this, &Tbatpic::BitBtn1Click);
    connect(one, &QPushButton::clicked, this, &Tbatpic::BitBtn3Click);
    connect(remove, &QPushButton::clicked, this, &Tbatpic::BitBtn9Click);
    // Cancel goes through close(), so closeEvent still runs for it.
    connect(cancel, &QPushButton::clicked, this, &Tbatpic::close);
    return finish_;
}

void Tbatpic::connect_tabs()
{
    // Any change on any page asks for a new render of the shown picture.
    for (SettingsTab* t : tabs_)
        connect(t, &SettingsTab::changed, this, &Tbatpic::uppic);
    // The date text is composed before the render, so the stamp shows the newly composed text.
    connect(date_, &DateTab::composeRequested, this, [this] {
        compose_date_text();
        uppic();
    });
    connect(date_, &DateTab::gridReleased, this,
            [this](GridCell c) { grid_released(EditorTab::DateStamp, c); });
    connect(text_, &TextTab::gridReleased, this,
            [this](GridCell c) { grid_released(EditorTab::TextWatermark, c); });
    connect(logo_, &LogoTab::gridReleased, this,
            [this](GridCell c) { grid_released(EditorTab::PictureWatermark, c); });
    connect(logo_, &LogoTab::loadRequested, this, &Tbatpic::logo_load_requested);
    connect(logo_, &LogoTab::invertRequested, this, &Tbatpic::logo_invert);
    connect(border_, &BorderTab::frameChosen, this, &Tbatpic::frame_chosen);
    // The border page's refresh lists the frame files of the program folder again.
    connect(border_, &BorderTab::refreshRequested, this, [this] { border_->list_frames(host_.program_folder); });
    // Changing page returns focus to the list and ends pan mode on the preview.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        focus_list();
        canvas_->set_pan_mode(false);
    });
    logo_->show_pictures(pictures_->logo, pictures_->mask);
    connect(canvas_, &PreviewCanvas::fullScreenRequested, this, &Tbatpic::full_screen);
    // Quick renders follow a held slider or a drag on the preview; the exact
    // render follows its release.
    sliders_ = pages_->findChildren<QSlider*>();
    // Queued connections: drag_ended runs only after the release has been fully handled and
    // control is back in the event loop, so dragging() then sees the slider or mouse as released.
    for (QSlider* t : sliders_)
        connect(t, &QSlider::sliderReleased, this, &Tbatpic::drag_ended, Qt::QueuedConnection);
    connect(canvas_, &PreviewCanvas::canvasReleased, this, &Tbatpic::drag_ended, Qt::QueuedConnection);
}

// The watermark and mask of the last run, from the settings store.
void Tbatpic::read_stored_pictures()
{
    // An empty settings_file means the default store.
    const SettingsStore store = host_.settings_file.isEmpty() ? SettingsStore() : SettingsStore(host_.settings_file);
    const QString logo = store.logo();
    const QString mask = store.logo_mask();
    // Each stored path is loaded only when one was stored, the logo into the picture box and the
    // mask into the mask box.
    if (!logo.isEmpty())
        load_logo(LogoTab::LogoBox, logo);
    if (!mask.isEmpty())
        load_logo(LogoTab::MaskBox, mask);
}

EditorSettings Tbatpic::settings() const
{
    // Each page writes its own part into one EditorSettings, in the order of tabs_; a field
    // written by two pages would keep the later page's value.
    EditorSettings s;
    for (const SettingsTab* t : tabs_)
        t->store(s);
    return s;
}

void Tbatpic::apply_settings(const EditorSettings& s, const ShapeList& shapes)
{
    for (SettingsTab* t : tabs_)
        t->load(s);
    // The shapes are replaced as a whole, not merged with those already drawn.
    shapes_ = shapes;
    // A stamp that follows the photo time shows this picture's time, not the
    // text the settings were saved with.
    if (date_->follows_photo_time() && !photo_time_.isEmpty())
        compose_date_text();
    uppic();
}

// A number being typed when a key starts a run or a save is taken first, as
// leaving its field would.
void Tbatpic::take_typing() { commit_typing(QApplication::focusWidget()); }

EditorTab Tbatpic::active_tab() const { return EditorTab(pages_->currentIndex()); }

// A slider held by the mouse or a drag on the preview: the renders meanwhile
// may be quick ones at the canvas's size.
bool Tbatpic::dragging() const
{
    // work_bmp sets exact_only_ to force a full-size render even while a slider or the mouse is
    // held.
    if (exact_only_)
        return false;
    if (canvas_->mouse_down())
        return true;
    for (const QSlider* t : sliders_)
        if (t->isSliderDown())
            return true;
    return false;
}

void Tbatpic::uppic()
{
    // Without a source picture nothing is rendered and the preview keeps what it shows.
    if (!source_)
        return;
    RenderJob job;
    job.source = source_;
    job.icc = source_icc_;
    job.pic_bits = pic_bits_;
    job.settings = settings();
    job.shapes = shapes_;
    job.pictures = pictures_;
    job.tab = active_tab();
    // Only while dragging is the job scaled to the canvas size; otherwise it keeps its default
    // scale.
    if (dragging()) {
        const QSize c = canvas_->canvas_size();
        job.preview_scale = preview_scale(source_->width(), source_->height(), c.width(), c.height());
    }
    // quick_ records whether this last request is a reduced one; drag_ended and work_bmp use it to
    // ask for the exact render.
    quick_ = job.preview_scale < 1.0;
    worker_->request(std::move(job));
}

// The drag is over: the exact render replaces the quick ones.
void Tbatpic::drag_ended()
{
    // The exact render is asked for only when the last request was quick and nothing is still
    // being dragged, e.g. another slider that is still held.
    if (quick_ && !dragging())
        uppic();
}

void Tbatpic::rendered(const std::shared_ptr<RenderOutput>& out)
{
    // Preview output only refreshes the canvas. work_, work_bits_ and stamp_ therefore come only
    // from exact renders.
    if (out->preview) {
        canvas_->set_preview(out->display);
        return;
    }
    work_ = std::move(out->result.picture);
    work_bits_ = out->result.pic_bits;
    // When a render measured no stamp, the previous stamp size stays.
    if (out->result.stamp)
        stamp_ = *out->result.stamp;
    canvas_->set_rendered(out->display);
}

const Bitmap& Tbatpic::work_bmp()
{
    // If the last request was quick, an exact one is requested with dragging() forced false, and
    // the flag is cleared straight after.
    if (quick_) {
        // The exact render of what the quick one showed, even in the middle of a drag.
        exact_only_ = true;
        uppic();
        exact_only_ = false;
    }
    // Blocks until the worker has finished every request, so work_ holds the latest exact render.
    worker_->wait_idle();
    return work_;
}

const Bitmap& Tbatpic::source_picture() const
{
    // A static empty bitmap, so the returned reference stays valid when no picture is loaded.
    static const Bitmap none;
    return source_ ? *source_ : none;
}

// ---- presets ----------------------------------------------------------------------------------

namespace {
const char* const kPresetFilter = "编辑设置 (*.json)|*.json|所有文件 (*.*)|*.*";
}

void Tbatpic::save_preset()
{
    // A number still being typed is committed first, so the saved preset includes it.
    take_typing();
    const auto file = prompt_.save_file(QStringLiteral("保存设置…"), QString::fromUtf8(kPresetFilter));
    // A cancelled dialog or an empty name saves nothing.
    if (!file || file->isEmpty())
        return;
    QString path = *file;
    // A name without a suffix gets ".json", e.g. "preset" becomes "preset.json"; "preset.txt" is
    // kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    QString why;
    // On failure the path and the reason are shown, and nothing else changes.
    if (!write_file_atomically(path, settings_to_json(settings(), shapes_), &why))
        prompt_.warn(path + QStringLiteral(": ") + why);
}

void Tbatpic::load_preset()
{
    const auto file = prompt_.open_file(QStringLiteral("载入设置…"), QString::fromUtf8(kPresetFilter));
    if (!file || file->isEmpty())
        return;
    QByteArray json;
    QString why;
    EditorSettings s;
    ShapeList shapes;
    // The JSON is parsed only when the file was read. Either failure shows the file and the reason
    // and leaves the pages as they are.
    if (!read_file_bytes(*file, json, &why) || !settings_from_json(json, s, shapes, &why)) {
        prompt_.warn(*file + QStringLiteral(": ") + why);
        return;
    }
    // The pictures the preset names, as the command line loads them; when one
    // cannot be read the current pictures stay.
    EditorPictures named = sample_pictures();
    // The current pictures are replaced only when every named picture loaded; otherwise the reason
    // is shown and the old set stays.
    if (load_editor_pictures(s, host_.program_folder, named, &why))
        pictures_ = std::make_shared<const EditorPictures>(std::move(named));
    else
        prompt_.warn(why);
    // The logo page shows whichever set is now current, then the settings are applied and
    // rendered.
    logo_->show_pictures(pictures_->logo, pictures_->mask);
    apply_settings(s, shapes);
}

}  // namespace lumtrex
