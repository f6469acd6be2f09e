/*
 * The converter dialog: a format page and a size page sharing a workers box and a progress panel.
 * FormActivate fills both lists from the main window's selection, reading picture sizes in
 * parallel through an OrderedRun and dropping files that fail to load. The start buttons turn the
 * page options and rows into another OrderedRun whose worker converts one file; drive polls it,
 * removes the head row per finished file and processes events so that reject can stop the run
 * through run_. conv_dir_, conv_cancel_ and run_ are the state these steps share.
 */
#include "tools/convert/window/convert_window.h"

#include "imaging/codecs/loader.h"
#include "imaging/prompt.h"
#include "tools/batch/ordered_run.h"
#include "tools/batch/work_pool.h"
#include "tools/convert/format_run.h"
#include "tools/convert/naming.h"
#include "tools/convert/size_run.h"
#include "tools/convert/window/format_page.h"
#include "tools/convert/window/size_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace lumtrex {

const char* const kNoPictureText = "没有选中图片文件，该功能只能用于图片文件！";

namespace {

// "图片文件" + folder + name + "出错,此图片将不被处理!", or with "读取图片文件" in front
// while the window opens.
QString file_error(const QString& dir, const QString& name, bool reading = false)
{
    // With reading set, folder "/pics/" and name "a.png" give "读取图片文件/pics/a.png出错,此图片将不被处理!"; the
    // folder is expected to end in a slash.
    return (reading ? QStringLiteral("读取图片文件") : QStringLiteral("图片文件")) + dir + name +
           QStringLiteral("出错,此图片将不被处理!");
}

// Shows the hourglass for as long as it lives.
class BusyCursor {
public:
    // Used in inner scopes so the normal cursor is back before messages are shown or the dialog
    // closes.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

ConvertWindow::ConvertWindow(ConvertHost host, Prompt& prompt, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), prompt_(prompt)
{
    setObjectName(QStringLiteral("TPICCOV"));
    setWindowTitle(QStringLiteral("图片转换"));
    // Taller than the four formats need: today's formats sit below them.
    setFixedSize(428, 570);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 420, 562);
    format_ = new FormatPage;
    size_ = new SizePage;
    PageControl1->addTab(format_, QStringLiteral("格式转换"));
    PageControl1->addTab(size_, QStringLiteral("分辨率转换"));

    // The workers of a run, for both pages: beside the page tabs, where
    // neither page's layout has to make room for it.
    auto* workers = new QWidget(PageControl1);
    auto* workers_row = new QHBoxLayout(workers);
    workers_row->setContentsMargins(0, 0, 4, 2);
    workers_row->addWidget(new QLabel(QStringLiteral("同时处理"), workers));
    SpinEdit1 = new QSpinBox(workers);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Workers range from 1 to default_jobs and start at the maximum.
    SpinEdit1->setRange(1, default_jobs());
    SpinEdit1->setValue(default_jobs());
    SpinEdit1->setSuffix(QStringLiteral(" 个文件"));
    SpinEdit1->setToolTip(QStringLiteral("同时转换的文件数，最多每个处理器核一个（同命令行的 --jobs）"));
    workers_row->addWidget(SpinEdit1);
    PageControl1->setCornerWidget(workers, Qt::TopRightCorner);

    // The progress panel, over both pages: the bar shows files done of all,
    // the line under it the file being worked on.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    // The panel lies over the page area and stays hidden until drive raises and shows it.
    panel->setGeometry(54, 178, 320, 104);
    Panel1 = panel;
    panel_label_ = new QLabel(QStringLiteral("正在处理,请等待..."), panel);
    panel_label_->setGeometry(16, 12, 288, 24);
    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 42, 288, 22);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    file_label_ = new QLabel(panel);
    file_label_->setObjectName(QStringLiteral("FileLabel"));
    file_label_->setGeometry(16, 70, 288, 22);
    Panel1->hide();

    connect(format_->start_button(), &QPushButton::clicked, this, &ConvertWindow::SpeedButton2Click);
    connect(size_->start_button(), &QPushButton::clicked, this, &ConvertWindow::SpeedButton3Click);
    // Both cancel buttons go to the reject override, which also stops a running conversion.
    connect(format_->cancel_button(), &QPushButton::clicked, this, &ConvertWindow::reject);
    connect(size_->cancel_button(), &QPushButton::clicked, this, &ConvertWindow::reject);
    connect(size_->list(), &QTableWidget::itemSelectionChanged, this, &ConvertWindow::size_row_selected);
}

ConvertWindow::~ConvertWindow() = default;

void ConvertWindow::set_jobs(int jobs) { SpinEdit1->setValue(jobs); }

int ConvertWindow::jobs() const { return SpinEdit1->value(); }

void ConvertWindow::open_window()
{
    // When no file qualifies the message has already been shown and the dialog is never opened.
    if (FormActivate())
        exec();
}

bool ConvertWindow::FormActivate()
{
    // A cancel from an earlier opening must not stop this one's runs.
    conv_cancel_ = false;
    QStringList names;
    QStringList kept;
    {
        BusyCursor busy;
        QTableWidget* lists[2] = {format_->list(), size_->list()};
        for (QTableWidget* l : lists) {
            l->setRowCount(0);
            l->setUpdatesEnabled(false);
        }
        const QStringList paths = host_.selected_paths ? host_.selected_paths() : QStringList();
        // Every name is later joined to this folder, so all entries are read from the first
        // selected entry's folder.
        conv_dir_ = paths.isEmpty() ? QString() : QFileInfo(paths.first()).absolutePath() + QLatin1Char('/');
        for (const QString& p : paths) {
            const QString name = QFileInfo(p).fileName();
            if (converter_accepts(name))
                names << name;
        }

        // The sizes of the files the size list shows, read on the workers and
        // taken back in list order.
        std::vector<std::pair<int, int>> sizes(std::size_t(names.size()));
        OrderedRun reading(int(names.size()), jobs(), [&](int i, Prompt& p) {
            const QString& name = names[i];
            // Files the size page does not list are not loaded here and count as read.
            if (!size_run_accepts(name))
                return true;
            const ImageResult r = load_tool_picture(conv_dir_ + name);
            if (!r.ok()) {
                // An unreadable file is reported and returns false, which leaves it out of both
                // lists and out of the kept selection.
                p.tell(file_error(conv_dir_, name, true));
                return false;
            }
            sizes[std::size_t(i)] = {r.bitmap.width(), r.bitmap.height()};
            return true;
        });
        for (;;) {
            int i = -1;
            bool ok = false;
            // Results come back in list order: Busy means the next one is not done yet, otherwise
            // i and ok describe that file.
            const OrderedRun::Step s = reading.poll(prompt_, &i, &ok);
            if (s == OrderedRun::Step::Finished)
                break;
            if (s == OrderedRun::Step::Busy) {
                // Events are not processed while reading, so the window does not respond until all
                // sizes are in.
                reading.wait(50);
                continue;
            }
            if (!ok)
                continue;
            const QString& name = names[i];
            if (size_run_accepts(name))
                size_->add_row(name, sizes[std::size_t(i)].first, sizes[std::size_t(i)].second);
            format_->add_row(name);
            kept << conv_dir_ + name;
        }
        for (QTableWidget* l : lists)
            l->setUpdatesEnabled(true);
    }
    if (size_->list()->rowCount() > 0)
        size_->list()->selectRow(0);
    const bool any = format_->list()->rowCount() > 0;
    if (!any)
        prompt_.tell(QString::fromUtf8(kNoPictureText));
    // The main list keeps selected only the files the window took.
    if (host_.keep_selected)
        host_.keep_selected(kept);
    return any;
}

// The picture of the selected row fills the size fields. Its size was read when
// the window opened; rows leaving the list during a run change nothing.
void ConvertWindow::size_row_selected()
{
    if (running())
        return;
    const QList<QTableWidgetItem*> sel = size_->list()->selectedItems();
    if (sel.isEmpty())
        return;
    // Column 1 is split on " x ": "640 x 480" gives width 640 and height 480; any other text
    // changes nothing.
    const QString text = size_->list()->item(sel.first()->row(), 1)->text();
    const QStringList wh = text.split(QStringLiteral(" x "));
    if (wh.size() == 2)
        size_->set_holder(wh[0].toInt(), wh[1].toInt());
}

void ConvertWindow::SpeedButton2Click()
{
    if (running())
        return;
    FormatOptions opt = format_->options();
    opt.jobs = jobs();
    // The settings dialog's options are read at the start of each run, so changes made while the
    // window is open apply.
    if (host_.gif_palette)
        opt.gif_palette = host_.gif_palette();
    if (host_.keep_original)
        opt.keep_original = host_.keep_original();
    // One stamp serves the whole run, so every new name of this run carries the same stamp.
    const QString stamp = time_stamp_now();
    const int n = format_->list()->rowCount();
    QStringList sources, targets, reads, writes;
    for (int row = 0; row < n; ++row) {
        sources << format_->source_name(row);
        targets << target_name(sources.last(), opt.target);
        reads << conv_dir_ + sources.last();
        // The output path follows the same rule convert_file uses, and is computed for all rows
        // before the run starts.
        writes << conv_dir_ + (opt.overwrite ? targets.last() : new_file_name(targets.last(), stamp));
    }
    // The worker lambda captures copies, so workers use this local folder rather than reading the
    // member.
    const QString dir = conv_dir_;
    OrderedRun run(
        n, opt.jobs,
        [=](int i, Prompt& p) {
            try {
                return convert_file(dir, sources[i], opt, stamp, p) == FormatResult::Written;
            } catch (...) {
                // An exception counts as a failure and is reported with the target name.
                p.tell(file_error(dir, targets[i]));
                return false;
            }
        },
        file_order(reads, writes));
    drive(run, format_->list(), format_->start_button());
}

void ConvertWindow::SpeedButton3Click()
{
    if (running())
        return;
    SizeOptions opt = size_->options();
    // A zero width or height is refused before any file is touched.
    if (opt.width == 0 || opt.height == 0) {
        prompt_.tell(QString::fromUtf8(kZeroSizeText));
        return;
    }
    // JPEG output of the size page uses the quality set on the format page.
    opt.jpeg_quality = format_->quality();
    opt.jobs = jobs();
    if (host_.gif_palette)
        opt.gif_palette = host_.gif_palette();
    if (host_.keep_original)
        opt.keep_original = host_.keep_original();
    const QString stamp = time_stamp_now();
    const int n = size_->list()->rowCount();
    QStringList names, reads, writes;
    for (int row = 0; row < n; ++row) {
        names << size_->file_name(row);
        reads << conv_dir_ + names.last();
        writes << resize_output_path(reads.last(), opt.overwrite, stamp);
    }
    const QString dir = conv_dir_;
    OrderedRun run(
        n, opt.jobs,
        [=](int i, Prompt& p) {
            // Starting at ResampleFailed makes an exception show the general file error too;
            // LoadFailed and SaveFailed have shown their own message already.
            SizeResult r = SizeResult::ResampleFailed;
            try {
                r = resize_file(dir + names[i], opt, stamp, p);
            } catch (...) {
            }
            if (r == SizeResult::ResampleFailed)
                p.tell(file_error(dir, names[i]));
            return r == SizeResult::Written;
        },
        file_order(reads, writes));
    drive(run, size_->list(), size_->start_button());
}

void ConvertWindow::drive(OrderedRun& run, QTableWidget* list, QPushButton* start)
{
    {
        BusyCursor busy;
        start->setEnabled(false);
        SpinEdit1->setEnabled(false);
        const int total = list->rowCount();
        ProgressBar1->setRange(0, total);
        show_progress(list, total);
        Panel1->raise();
        Panel1->show();
        run_ = &run;
        // A cancel that came before the run was registered in run_ still stops it.
        if (conv_cancel_)
            run.stop();
        for (;;) {
            const OrderedRun::Step s = run.poll(prompt_);
            if (s == OrderedRun::Step::Finished)
                break;
            if (s == OrderedRun::Step::Busy) {
                // Events are processed while waiting, so a cancel click can reach reject and stop
                // the run through run_.
                QCoreApplication::processEvents();
                run.wait(15);
                continue;
            }
            // Results arrive in list order, so the finished file is always the head row and
            // removing it brings the next file to the top.
            list->removeRow(0);
            show_progress(list, total);
            emit rowFinished(list->rowCount());
            QCoreApplication::processEvents();
        }
        // run_ is cleared before the caller's local OrderedRun is destroyed, so reject never
        // reaches a dead run.
        run_ = nullptr;
        start->setEnabled(true);
        SpinEdit1->setEnabled(true);
        Panel1->hide();
    }
    // The dialog closes after every run and the main list is refreshed.
    done(QDialog::Accepted);
    if (host_.refresh)
        host_.refresh();
}

void ConvertWindow::show_progress(QTableWidget* list, int total)
{
    const int waiting = list->rowCount();
    // The bar empties as the run goes on; its text gives the place of the
    // file being worked on in the run.
    ProgressBar1->setValue(waiting);
    // The bar counts down the waiting rows while the text counts up: total 5 with 5 waiting shows
    // "1 / 5", with 2 waiting "4 / 5", and with none min(6, 5) keeps it at "5 / 5".
    ProgressBar1->setFormat(QStringLiteral("%1 / %2").arg(std::min(total - waiting + 1, total)).arg(total));
    const QString name = waiting > 0 ? list->item(0, 0)->text() : QString();
    // The name is shortened in the middle to the label's width; the tooltip keeps it whole.
    file_label_->setText(file_label_->fontMetrics().elidedText(name, Qt::ElideMiddle, file_label_->width()));
    file_label_->setToolTip(name);
}

void ConvertWindow::reject()
{
    conv_cancel_ = true;
    // stop only asks the run to end; drive keeps polling until it reports Finished.
    if (run_)
        run_->stop();
    QDialog::reject();
}

}  // namespace lumtrex
