// The editor window's runs: every picture ("全部处理[A]"), the shown picture
// ("单张处理[S]"), "修改固定", "移除[D]", the output folder and "存为GIF动画".
#include "editor/window/editor_window.h"

#include "editor/batch_output.h"
#include "editor/crop.h"
#include "editor/window/crop_tab.h"
#include "editor/window/date_tab.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/editor_progress_panel.h"
#include "editor/window/render_worker.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/to_srgb.h"
#include "imaging/files/native_path.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace lumtrex {

namespace {
const char* const kNothingText = "图片没有任何改变!请将相关设置生效";
const char* const kEmptyListText = "没有图片进行处理!";
const char* const kAskAllText = "确定要全部自动处理吗？";
const char* const kChooseOneText = "请选择一张图片进行处理!";
const char* const kCountText = "个图片将被处理";
const char* const kFixText =
    "是否将当前编辑内容应用到图像上？\r\r注：该功能仅对当前图像文件手动更改有效！自动批量时不起作用！\r    "
    "选择切换到其它图像文件时，编辑内容不会保存！";
const char* const kGifTooFewText = "GIF动画需要两张以上图片组成!";
const char* const kGifCaption = "GIF动画参数";
const char* const kGifPrompt = "请输入GIF动画速度(60为0.6秒，\"0\"为最快)";
const char* const kGifDoneText = "GIF动画制作完成！并与图片保存在同一目录中。";
}  // namespace

// Returns true, after telling the user, when no effect is enabled and no capture is open; each run
// handler stops on true. An open capture alone is enough to let a run go on.
bool Tbatpic::nothing_to_change()
{
    if (!settings().any_effect_enabled() && !host_.capture_open) {
        prompt_.tell(QString::fromUtf8(kNothingText));
        return true;
    }
    return false;
}

// Overwrite wins over the folder choice when both are checked. NewFile is the answer whenever
// neither of those two is checked.
OutputMode Tbatpic::output_mode() const
{
    if (overwrite_->isChecked())
        return OutputMode::Overwrite;
    if (to_folder_->isChecked())
        return OutputMode::Folder;
    return OutputMode::NewFile;
}

// While a run is on, the list, the tabs and the finish button are disabled so rows cannot be
// changed under a run's loop. The panel shows the line with the run's total.
void Tbatpic::set_running(bool on, const QString& line, int total)
{
    running_ = on;
    list_->setEnabled(!on);
    pages_->setEnabled(!on);
    finish_->setEnabled(!on);
    if (on)
        panel_->show_centred(line, total);
    else
        panel_->hide();
}

namespace {

const char* const kNotDoneText = "以下图片没有处理，仍留在列表中：";

// What the saver tells about one picture of a run is kept for the run's one
// message; questions still reach the user at once, and so does the note that
// the stamp's date format fell back, which is about the settings, not the file.
class RunPrompt : public Prompt {
public:
    // Made afresh for each picture of a run and kept on the stack, so user_ always outlives it.
    explicit RunPrompt(Prompt& user) : user_(user) {}
    QStringList told;

    void tell(const QString& text, const QString& caption) override
    {
        // The unreadable-date note is the only text passed straight to the user; everything else
        // waits in told.
        if (text == QString::fromUtf8(kDateUnreadableText))
            user_.tell(text, caption);
        else
            told << text;
    }
    void warn(const QString& text, const QString& caption) override
    {
        if (text == QString::fromUtf8(kDateUnreadableText))
            user_.warn(text, caption);
        else
            told << text;
    }
    // Questions and choosers are forwarded unchanged, because a run cannot hold back an answer it
    // needs now.
    bool ask_yes_no(const QString& text, const QString& caption) override { return user_.ask_yes_no(text, caption); }
    bool ask_ok_cancel(const QString& text, const QString& caption) override
    {
        return user_.ask_ok_cancel(text, caption);
    }
    std::optional<QString> input_text(const QString& caption, const QString& label, const QString& preset) override
    {
        return user_.input_text(caption, label, preset);
    }
    std::optional<QColor> choose_colour(const QColor& initial) override { return user_.choose_colour(initial); }
    std::optional<QString> open_file(const QString& caption, const QString& filter) override
    {
        return user_.open_file(caption, filter);
    }
    std::optional<QString> save_file(const QString& caption, const QString& filter) override
    {
        return user_.save_file(caption, filter);
    }
    std::optional<QString> choose_folder(const QString& caption) override { return user_.choose_folder(caption); }

private:
    Prompt& user_;
};

// Why a picture of a run was not written: what the saver said, else the outcome's own reason.
QString failure_reason(const EditOutcome& r, const QStringList& told)
{
    // The saver's notes come first, then the outcome's message if it is not already among them.
    // For example, told {"A"} with message "B" gives "A；B", and with message "A" gives just "A".
    QStringList why = told;
    if (!r.message.isEmpty() && !why.contains(r.message))
        why << r.message;
    why.removeDuplicates();
    return why.join(QStringLiteral("；"));
}

}  // namespace

void Tbatpic::run_selected()
{
    // n counts the selected rows and becomes the progress total and the count shown on the panel.
    int n = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        n += list_->topLevelItem(i)->isSelected() ? 1 : 0;
    // The stop flag is cleared before the early return, so a stop from an earlier run never cuts
    // short the next one.
    stop_flag_ = false;
    if (n == 0)
        return;
    worker_->wait_idle();
    set_running(true, QString::number(n) + QString::fromUtf8(kCountText), n);

    // The run takes one copy of the settings, shapes and pictures. The time stamp is taken once
    // here, so every picture of this run shares the same stamp.
    EditRun run;
    run.settings = settings();
    run.shapes = shapes_;
    run.pictures = *pictures_;
    run.mode = output_mode();
    run.out_dir = host_.out_dir;
    run.time_stamp = editor_time_stamp(QDateTime::currentDateTime(), run.settings.date.date_format);
    run.save = host_.save;
    run.pixel_crop_per_picture = crop_->holds_pixel_defaults();
    // When the stamp does not follow the photo time, the memo's typed text is used for every
    // picture.
    if (!run.settings.date.follow_photo_time)
        run.settings.date.text = date_->memo()->toPlainText();

    // index moves on only past unselected or failed rows. A saved row is removed, so the same
    // index then names the next row: with rows 0–2 selected and row 0 saved, the old row 1 is
    // processed at index 0.
    QList<QPair<QString, QString>> failures;
    int index = 0, done = 0;
    for (;;) {
        // The stop button and repaints get their turn between pictures; a stop
        // pressed meanwhile keeps the next picture from starting.
        QCoreApplication::processEvents();
        if (stop_flag_)
            break;
        QTreeWidgetItem* item = list_->topLevelItem(index);
        // A null item means index has passed the last row.
        if (!item)
            break;
        if (!item->isSelected()) {
            ++index;
            continue;
        }
        const QString path = item->text(PathColumn);
        RunPrompt quiet(prompt_);
        const EditOutcome r = edit_file(path, run, quiet);
        ++done;
        panel_->set_progress(done, n);
        if (r.kind == EditOutcome::Saved) {
            // Notes are replayed one by one only for a file that was written. For a failed file
            // they go into the failure reason instead.
            for (const QString& note : quiet.told)
                prompt_.tell(note);  // said about a file that was written after all
            delete list_->takeTopLevelItem(index);  // the next row moves up to index
            continue;
        }
        // Not written: the row stays, marked, for another run.
        const QString why = failure_reason(r, quiet.told);
        failures.append({path, why});
        mark_row(item, why);
        ++index;
    }
    // edit_file may change run.settings.date.date_format. The changed format is copied back to the
    // date tab so the tab shows it.
    if (run.settings.date.date_format != date_->date_format())
        date_->set_date_format(run.settings.date.date_format);  // fell back after an unreadable date
    set_running(false, QString(), 0);
    tell_failures(failures);
}

void Tbatpic::tell_failures(const QList<QPair<QString, QString>>& failures)
{
    // Nothing is shown for an empty list. Otherwise one warning lists each unsaved path with its
    // reason, one per line.
    if (failures.isEmpty())
        return;
    QStringList lines{QString::fromUtf8(kNotDoneText)};
    for (const auto& f : failures)
        lines << path_for_display(f.first) + QStringLiteral("：") + f.second;
    prompt_.warn(lines.join(QLatin1Char('\n')));
}

void Tbatpic::list_emptied()
{
    // Before closing, the last render is handed to the host's preview. Afterwards the work bitmap
    // and the canvas image are dropped so nothing of the old picture stays held.
    if (host_.show_result) {
        // The main window's preview shows it as the canvas did: in sRGB.
        Bitmap shown = work_bmp();
        to_srgb(shown, source_icc_);
        host_.show_result(shown);
    }
    close();
    work_ = Bitmap();
    canvas_->set_rendered(QImage());
    if (host_.refresh)
        host_.refresh();
}

void Tbatpic::BitBtn1Click()
{
    // A value still being typed is taken first, so the run uses it.
    take_typing();
    if (running_ || nothing_to_change())
        return;
    if (list_->topLevelItemCount() == 0) {
        prompt_.tell(QString::fromUtf8(kEmptyListText));
        return;
    }
    // Confirmation is asked only when there is more than one row.
    if (list_->topLevelItemCount() > 1 &&
        !prompt_.ask_yes_no(QString::fromUtf8(kAskAllText), QStringLiteral("提示！")))
        return;
    // batch_busy_ makes row_selected ignore the selection changes caused by selectAll and by rows
    // being removed, so no picture is loaded mid-run.
    batch_busy_ = true;
    list_->setFocus();
    list_->selectAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run_selected();
    QApplication::restoreOverrideCursor();
    list_->setFocus();
    list_->clearSelection();
    batch_busy_ = false;
    // An empty list means every picture was saved. Rows that remain after a close was asked during
    // the run mean the window closes now, since closeEvent only set close_pending_.
    if (list_->topLevelItemCount() == 0 || close_pending_) {
        if (list_->topLevelItemCount() == 0)
            list_emptied();
        else
            close();
    }
}

// The picture as the preview shows it (drawings and "修改固定" included),
// cropped when the crop is on, or an animated GIF re-rendered frame by frame.
bool Tbatpic::save_current(const QString& source, const QString& target)
{
    const EditorSettings s = settings();
    // A GIF with two or more frames is re-rendered from its file bytes, frame by frame. A
    // one-frame or unreadable GIF falls through and is saved as a still picture.
    if (file_ext(source) == QLatin1String(".gif")) {
        QByteArray bytes;
        QString why;
        if (read_file_bytes(source, bytes, &why) && scan_gif(bytes).frame_count >= 2) {
            if (!save_gif_frames(bytes, target, s, shapes_, *pictures_, host_.save, &why)) {
                prompt_.warn(why);
                return false;
            }
            return true;
        }
    }
    Bitmap picture = work_bmp();
    QString why;
    // save_rendered is given prompt_ itself, so only a reason other than kSaveFailedText is warned
    // here.
    if (!save_rendered(source, target, picture, work_bits_, s, host_.save, prompt_, &why)) {
        if (why != QString::fromUtf8(kSaveFailedText))
            prompt_.warn(why);
        return false;
    }
    return true;
}

void Tbatpic::BitBtn3Click()
{
    take_typing();
    if (running_ || nothing_to_change())
        return;
    QList<int> selected;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            selected << i;
    if (selected.isEmpty()) {
        prompt_.tell(QString::fromUtf8(kChooseOneText));
        return;
    }
    const int count = int(selected.size());
    set_running(true, QString::number(count) + QString::fromUtf8(kCountText), count);
    // Only the first selected row is saved, though the panel total counts every selected row.
    const int index = selected.first();
    QTreeWidgetItem* item = list_->topLevelItem(index);
    const QString path = item->text(PathColumn);
    if (date_->follows_photo_time()) {
        // The stamp text follows the row; what is saved is the picture as shown.
        photo_time_ = item->text(TimeColumn);
        compose_date_text();
    }
    const QString target = output_path(output_mode(), path, host_.out_dir,
                                       editor_time_stamp(QDateTime::currentDateTime(), date_->date_format()));
    // What is saved is the picture the preview holds, so it must be this row's own.
    const bool own = source_ && source_path_ == path;
    const bool saved = own && save_current(path, target);
    panel_->set_progress(1, count);
    if (saved) {
        // The blocker keeps the removal from firing row_selected and loading a picture mid-step.
        const QSignalBlocker block(list_);
        delete list_->takeTopLevelItem(index);
    }
    set_running(false, QString(), 0);
    list_->setFocus();
    if (!own) {
        mark_row(item, QString::fromUtf8(kLoadFailedText));
        tell_failures({{path, QString::fromUtf8(kLoadFailedText)}});
        return;
    }
    if (!saved)
        return;  // the saver has said why; the row stays for another try
    if (list_->topLevelItemCount() > 0)
        select_row_after_removal(index);
    else
        list_emptied();
}

void Tbatpic::BitBtn12Click()
{
    take_typing();
    if (!prompt_.ask_yes_no(QString::fromUtf8(kFixText), QStringLiteral("警告")))
        return;
    // The current render becomes the new source, so later renders start from it. An empty render
    // leaves the source as it was.
    const Bitmap& work = work_bmp();
    if (!work.empty())
        source_ = std::make_shared<const Bitmap>(work);
    list_->setFocus();
}

// Removes the first selected row from the list without saving it. Removing the last row closes the
// window and refreshes the host.
void Tbatpic::BitBtn9Click()
{
    if (running_)
        return;
    list_->setFocus();
    const int index = first_selected_row();
    if (index < 0)
        return;
    {
        const QSignalBlocker block(list_);
        delete list_->takeTopLevelItem(index);
    }
    if (list_->topLevelItemCount() > 0) {
        select_row_after_removal(index);
        list_->setFocus();
        return;
    }
    close();
    if (host_.refresh)
        host_.refresh();
}

void Tbatpic::SpeedButton1Click()
{
    // Runs check stop_flag_ between pictures, so the picture in progress still finishes. The
    // controls are re-enabled at once rather than waiting for the run to end.
    stop_flag_ = true;
    panel_->hide();
    setEnabled(true);
    list_->setEnabled(true);
    pages_->setEnabled(true);
    finish_->setEnabled(true);
}

void Tbatpic::out_dir_clicked()
{
    // Each click with the folder option on clears the folder and asks for it again. Cancelling
    // leaves the folder empty, which switches the choice back to a new file.
    if (to_folder_->isChecked()) {
        host_.out_dir.clear();
        if (const auto dir = prompt_.choose_folder(QString()))
            host_.out_dir = *dir;
    }
    if (host_.out_dir.isEmpty())
        new_file_->setChecked(true);
}

// "存为GIF动画": every row loaded, rendered, cropped when the crop is on and
// added as a frame; the file is named after the last picture added.
void Tbatpic::BitBtn14Click()
{
    take_typing();
    if (running_)
        return;
    batch_busy_ = true;
    list_->setFocus();
    list_->selectAll();
    const int rows = list_->topLevelItemCount();
    // Fewer than two rows cannot make an animation, so batch_busy_ is cleared before returning.
    if (rows < 2) {
        batch_busy_ = false;
        prompt_.tell(QString::fromUtf8(kGifTooFewText));
        return;
    }
    const auto answer = prompt_.input_text(QString::fromUtf8(kGifCaption), QString::fromUtf8(kGifPrompt),
                                           QStringLiteral("60"));
    // A cancelled input uses the same "60" as the preset.
    const int delay = gif_delay_from_text(answer ? *answer : QStringLiteral("60"));
    worker_->wait_idle();
    set_running(true, QString::number(rows) + QString::fromUtf8(kCountText), rows);
    stop_flag_ = false;

    const EditorSettings s = settings();
    GifWriter out(host_.save.gif_palette);
    QString last_path;
    int added = 0;
    // The loop always takes row 0 and then deletes it, so the list shrinks to empty. Rows that
    // fail to load are dropped without a message.
    while (list_->topLevelItemCount() > 0) {
        QTreeWidgetItem* item = list_->topLevelItem(0);
        const QString path = item->text(PathColumn);
        ImageResult pic = load_tool_picture(path);
        if (!pic.ok()) {
            delete list_->takeTopLevelItem(0);
            continue;
        }
        QCoreApplication::processEvents();
        RenderResult r = uppic_once(pic.bitmap, pic_bits_for(pic.depth), s);
        if (s.crop.enabled)
            crop_apply(r.picture, crop_rect(s.crop, r.picture.width(), r.picture.height()));
        if (add_gif_frame(out, r.picture, delay) >= 0) {
            ++added;
            last_path = path;
        }
        // The stop is checked after the frame is added, so the row the loop is on stays in the
        // list.
        if (stop_flag_)
            break;
        panel_->set_progress(added, rows);
        delete list_->takeTopLevelItem(0);
    }
    bool written = false;
    if (added > 0) {
        const QFileInfo last(last_path);
        // The name is the text before the first dot: "a.b.jpg" gives "a", giving "a.gif" in the
        // last picture's folder.
        const QString name = last.fileName().section(QLatin1Char('.'), 0, 0);
        const QString target = last.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".gif");
        QByteArray bytes;
        QString why;
        written = out.encode(bytes, &why) &&
                  write_file_keeping(target, bytes, host_.save.keep_original, &why) == WriteOutcome::Written;
        if (!written)
            prompt_.warn(target + QStringLiteral(": ") + (why.isEmpty() ? QString::fromUtf8(kSaveFailedText) : why));
    }
    set_running(false, QString(), 0);
    batch_busy_ = false;
    if (written)
        prompt_.tell(QString::fromUtf8(kGifDoneText));
    close();
}

RenderResult Tbatpic::uppic_once(const Bitmap& picture, int pic_bits, const EditorSettings& s) const
{
    // Renders one picture with the window's shapes and pictures, so the GIF frames match the
    // preview's drawings and watermarks.
    return lumtrex::uppic(picture, pic_bits, s, shapes_, *pictures_, EditorTab::DateStamp);
}

}  // namespace lumtrex
