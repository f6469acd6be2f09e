// The editor window: opening on a list of files, the picture list, loading
// the shown picture, the stamp text, the placement grid, the watermark and
// frame pictures, closing.
#include "editor/window/editor_window.h"

#include "editor/batch_output.h"
#include "editor/date_text.h"
#include "editor/pattern_frame.h"
#include "editor/picture_watermark.h"
#include "editor/window/border_tab.h"
#include "editor/window/crop_tab.h"
#include "editor/window/date_tab.h"
#include "editor/window/position_edits.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/editor_progress_panel.h"
#include "editor/window/render_worker.h"
#include "editor/window/text_tab.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/effects/adjust.h"
#include "imaging/pixels/depth.h"
#include "imaging/prompt.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

namespace lumtrex {

namespace {
const char* const kNoPictureText = "没有选中图像文件，图像编辑功能只能用于图像文件！";
const char* const kScanText = "正在分析图片信息，请稍等...";
}  // namespace

void Tbatpic::edit(const QList<EditorFile>& files)
{
    // Shown first, so that the opening lays the preview out at its real size.
    setWindowModality(Qt::ApplicationModal);
    show();
    if (FormActivate(files))
        exec();
}

bool Tbatpic::FormActivate(const QList<EditorFile>& files)
{
    canvas_->clear_mouse_down();
    stop_flag_ = false;
    batch_busy_ = false;
    close_pending_ = false;
    date_->set_memo_font(QString(), host_.date_size);
    text_->set_memo_font_size(host_.text_size);

    {
        const QSignalBlocker block(list_);
        list_->clear();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel_->show_centred(QString::fromUtf8(kScanText), int(files.size()));
    panel_->stop_button()->setVisible(false);
    setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        panel_->bar()->setValue(i);
        QCoreApplication::processEvents();
        if (editor_accepts(files[i].path))
            add_row(files[i]);
    }
    setEnabled(true);
    panel_->hide();
    panel_->stop_button()->setVisible(true);
    QApplication::restoreOverrideCursor();

    if (list_->topLevelItemCount() == 0) {
        prompt_.tell(QString::fromUtf8(kNoPictureText));
        close();
        return false;
    }
    list_->setFocus();
    {
        // Row 0 is loaded here rather than by the selection event, so the view
        // mode can be chosen before the first render is shown.
        const QSignalBlocker block(list_);
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->topLevelItem(0)->setSelected(true);
    }
    showpic(0);
    photo_time_ = list_->topLevelItem(0)->text(TimeColumn);
    date_->sync_memo_colours();
    text_->sync_memo_colours();
    if (date_->follows_photo_time())
        compose_date_text();
    canvas_->reset_for_opening();
    if (source_)
        crop_->fit_pixels(source_->width(), source_->height());
    border_->list_frames(host_.program_folder);
    uppic();
    return true;
}

void Tbatpic::add_row(const EditorFile& f)
{
    const QFileInfo info(f.path);
    auto* item = new QTreeWidgetItem(list_);
    item->setText(NameColumn, info.completeBaseName());
    item->setText(TypeColumn, info.suffix().toUpper() + QStringLiteral("格式"));
    item->setText(SizeColumn, f.size_text);
    item->setText(TimeColumn, read_photo_time(f.path));
    item->setText(PathColumn, f.path);
}

bool Tbatpic::showpic(int row)
{
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item)
        return false;
    const QString path = item->text(PathColumn);
    status_->showMessage(QStringLiteral("当前编辑文件为：") + path +
                         QStringLiteral("  提示：重要图片请事先备档，修改保存后将无法恢复！"));
    ImageResult pic = load_tool_picture(path);
    if (!pic.ok()) {
        // Nothing of the picture shown before may stay: a save or "修改固定"
        // would take it for this row's.
        source_.reset();
        source_path_.clear();
        source_icc_.clear();
        worker_->discard();
        work_ = Bitmap();
        canvas_->show_failure(QString::fromUtf8(kLoadFailedText));
        mark_row(item, QString::fromUtf8(kLoadFailedText));
        return false;
    }
    pic_bits_ = pic_bits_for(pic.depth);
    source_ = std::make_shared<const Bitmap>(std::move(pic.bitmap));
    source_path_ = path;
    source_icc_ = std::move(pic.icc);
    unmark_row(item);
    canvas_->picture_loaded(source_->width(), source_->height());
    crop_->set_picture_size(source_->width(), source_->height());
    return true;
}

void Tbatpic::mark_row(QTreeWidgetItem* item, const QString& reason)
{
    for (int c = 0; c < list_->columnCount(); ++c) {
        item->setForeground(c, QBrush(Qt::red));
        item->setToolTip(c, reason);
    }
    item->setIcon(NameColumn, style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

void Tbatpic::unmark_row(QTreeWidgetItem* item)
{
    for (int c = 0; c < list_->columnCount(); ++c) {
        item->setData(c, Qt::ForegroundRole, QVariant());
        item->setData(c, Qt::ToolTipRole, QVariant());
    }
    item->setData(NameColumn, Qt::DecorationRole, QVariant());
}

int Tbatpic::first_selected_row() const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void Tbatpic::row_selected()
{
    if (batch_busy_)
        return;
    const int row = first_selected_row();
    if (row < 0)
        return;
    if (!showpic(row))
        return;
    if (date_->date_format().isEmpty())
        return;
    if (date_->follows_photo_time()) {
        date_->sync_memo_colours();
        text_->sync_memo_colours();
        photo_time_ = list_->topLevelItem(row)->text(TimeColumn);
        compose_date_text();
    }
    uppic();
}

// The stamp text from the photo time; a format that cannot be used falls back
// to the first of the list.
void Tbatpic::compose_date_text()
{
    if (!date_->follows_photo_time())
        return;
    auto text = compose_date_text_for(photo_time_);
    if (!text) {
        prompt_.tell(QString::fromUtf8(kDateUnreadableText));
        date_->set_date_format(stamp_date_formats().first());
        text = compose_date_text_for(photo_time_);
    }
    if (text)
        date_->memo()->setPlainText(*text);
}

std::optional<QString> Tbatpic::compose_date_text_for(const QString& photo_time) const
{
    return lumtrex::compose_date_text(photo_time, date_->date_format(), date_->with_date(), date_->with_time());
}

void Tbatpic::select_row_after_removal(int index)
{
    const int n = list_->topLevelItemCount();
    if (n == 0)
        return;
    list_->clearSelection();
    QTreeWidgetItem* item = list_->topLevelItem(index < n ? index : n - 1);
    list_->setCurrentItem(item);
    item->setSelected(true);
}

// The nine-position grid: the item's size is the measured first line of the
// stamp or watermark text, or the watermark picture's own size.
void Tbatpic::grid_released(EditorTab tab, GridCell cell)
{
    const Bitmap& work = work_bmp();
    int w = stamp_.width, h = stamp_.height;
    if (tab == EditorTab::PictureWatermark) {
        w = pictures_->logo.width();
        h = pictures_->logo.height();
    }
    PositionEdits* pos = tab == EditorTab::DateStamp ? date_->position()
                         : tab == EditorTab::TextWatermark ? text_->position()
                                                           : logo_->position();
    const GridPlace p = grid_place(cell, work.width(), work.height(), w, h);
    pos->set_fractions(p.x.value_or(pos->x()), p.y.value_or(pos->y()));
}

void Tbatpic::frame_chosen()
{
    const FrameLoad f = load_frame(host_.program_folder, border_->frame_name());
    if (!f.ok()) {
        prompt_.tell(f.message);
        border_->frame_off();
        uppic();
        return;
    }
    auto pics = std::make_shared<EditorPictures>(*pictures_);
    pics->frame = f.frame;
    pictures_ = pics;
    uppic();
}

namespace {
const char* const kGeneralFilter =
    "一般图像文件 (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;"
    "*.j2k;*.dcx;*.crw;*.psd;*.iev;*.lyr;*.all;*.avi;*.mpg;*.wmv)|*.tif;*.tiff;*.gif;*.jpg;*.jpeg;*.pcx;*.bmp;"
    "*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.pbm;*.pgm;*.ppm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd|"
    "所有文件 (*.*)|*.*";
const char* const kPictureFilter =
    "所有图片 (*.bmp;*.jpg;*.jpeg;*.gif;*.tga;*.png;*.tif;*.tiff)|*.bmp;*.jpg;*.jpeg;*.gif;*.tga;*.png;*.tif;"
    "*.tiff|所有文件 (*.*)|*.*";
}  // namespace

void Tbatpic::logo_load_requested(LogoTab::Box box, bool general_reader)
{
    const auto file = prompt_.open_file(QStringLiteral("打开"),
                                        QString::fromUtf8(general_reader ? kGeneralFilter : kPictureFilter));
    if (!file || file->isEmpty())
        return;
    load_logo(box, *file);
    uppic();
}

// Loads a watermark or mask file; a file that cannot be read leaves the
// previous picture, without a message. The file is remembered for the next run.
void Tbatpic::load_logo(LogoTab::Box box, const QString& file)
{
    const SettingsStore store = host_.settings_file.isEmpty() ? SettingsStore() : SettingsStore(host_.settings_file);
    auto pics = std::make_shared<EditorPictures>(*pictures_);
    EditorSettings s = settings();
    QString logo_file = s.logo.logo_file, mask_file = s.logo.mask_file;
    if (box == LogoTab::LogoBox) {
        LogoFile f = load_logo_file(file);
        if (!f.ok())
            return;
        pics->logo = std::move(f.logo);
        logo_file = file;
        store.set_logo(file);
        if (f.alpha_mask) {
            pics->mask = std::move(*f.alpha_mask);
            mask_file.clear();
            store.set_logo_mask(QString());
        }
    } else {
        Bitmap m = load_mask_file(file);
        if (m.empty())
            return;
        pics->mask = std::move(m);
        mask_file = file;
        store.set_logo_mask(file);
    }
    pictures_ = pics;
    logo_->set_files(logo_file, mask_file);
    logo_->show_pictures(pictures_->logo, pictures_->mask);
}

void Tbatpic::logo_invert(LogoTab::Box box)
{
    auto pics = std::make_shared<EditorPictures>(*pictures_);
    pic_negative(box == LogoTab::LogoBox ? pics->logo : pics->mask);
    pictures_ = pics;
    logo_->show_pictures(pictures_->logo, pictures_->mask);
    uppic();
}

// ---- closing -----------------------------------------------------------------------------------

// Esc: closes the window like its close box, but not while a run is saving
// (the stop button stops a run; a stray Esc must not end it).
void Tbatpic::reject()
{
    if (running_)
        return;
    close();
}

void Tbatpic::closeEvent(QCloseEvent* e)
{
    if (running_) {
        // A run is saving: it stops after the picture it is on, then the window closes.
        stop_flag_ = true;
        close_pending_ = true;
        e->ignore();
        return;
    }
    worker_->wait_idle();
    if (host_.capture_open) {
        host_.capture_open = false;
        --host_.capture_count;
        const QString capture =
            host_.program_folder + QStringLiteral("/ScreenCopy") + QString::number(host_.capture_count) + QStringLiteral(".BMP");
        if (QFile::exists(capture))
            QFile::remove(capture);
        if (host_.clear_selection)
            host_.clear_selection();
    }
    QDialog::reject();  // ends the modal loop
    e->accept();
}

}  // namespace lumtrex
