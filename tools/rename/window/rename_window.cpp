/*
 * The batch rename dialog builds fixed-position controls and keeps the resolved entries of one
 * folder and a plan. It rebuilds the plan and the red preview whenever a template, the start, the
 * step, the sequence kind or the case box changes. The start field is parsed into seq_start_ by
 * LabeledEdit1Change, in digits or letters according to the radio buttons, and options() gathers
 * the controls into RenameOptions for build_plan. "确定" refuses templates that change nothing or
 * give unusable names, then runs the plan with a journal and asks on each failure whether to go
 * on; the undo button replays the newest journal backwards. open_for must run before exec, as
 * run() does.
 */
#include "tools/rename/window/rename_window.h"

#include "imaging/prompt.h"
#include "tools/rename/rename_run.h"
#include "tools/rename/window/preview_model.h"
#include "tools/rename/window/up_down.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace lumtrex {

using namespace rename;

namespace {

// The order must match CaseConv, since options() turns the selected index straight into that enum.
const char* const kCaseEntries[kCaseConvCount] = {
    "无变化",
    "文件名称转为大写字母",
    "文件名称转为小写字母",
    "扩展名称转为大写字母",
    "扩展名称转为小写字母",
    "全部转为大写字母",
    "全部转为小写字母",
};

// How many unsafe entries one message lists before it only counts the rest.
constexpr int kListedUnsafe = 8;

// The hourglass while the window works; also lifted for a question.
class BusyCursor {
public:
    // setOverrideCursor stacks, so on_ keeps exactly one push for each pop however often on and
    // off are called; the destructor restores the cursor on every return path.
    BusyCursor() { on(); }
    ~BusyCursor() { off(); }
    void on()
    {
        if (!on_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
    void off()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = false;
};

QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

// A number field with its caption above and its arrows beside it:
// LabeledEditN, LabeledEditNLabel and UpDownN.
QLineEdit* number_field(QWidget* parent, int n, const QString& caption, const QString& text, int x, UpDown*& arrows)
{
    // The caption sits at y 90 and the field at 110, 78 pixels wide with the 18-pixel arrows
    // beside it, so the pair spans the caption's 96 pixels.
    label(parent, caption, QRect(x, 90, 96, 18))->setObjectName(QStringLiteral("LabeledEdit%1Label").arg(n));
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QStringLiteral("LabeledEdit%1").arg(n));
    edit->setGeometry(x, 110, 78, 26);
    arrows = new UpDown(parent);
    arrows->setObjectName(QStringLiteral("UpDown%1").arg(n));
    arrows->setGeometry(x + 78, 110, 18, 26);
    return edit;
}

}  // namespace

RenameWindow::RenameWindow(Prompt& prompt, const QString& journal_dir, QWidget* parent)
    : QDialog(parent), prompt_(prompt), journal_dir_(journal_dir)
{
    build();
}

RenameWindow::~RenameWindow() = default;

void RenameWindow::build()
{
    setObjectName(QStringLiteral("TBATNAME"));
    setWindowTitle(QStringLiteral("批量改名-设置"));
    setFixedSize(425, 431);

    check_box1_ = new QCheckBox(QStringLiteral("根据模板更改文件名称"), this);
    check_box1_->setObjectName(QStringLiteral("CheckBox1"));
    check_box1_->setGeometry(12, 8, 300, 22);
    // Checked by default; when it is unchecked, "确定" closes the dialog without renaming anything.
    check_box1_->setChecked(true);

    label(this, QStringLiteral("名称模板："), QRect(12, 34, 250, 18));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(12, 54, 262, 26);
    label(this, QStringLiteral("扩展名模板："), QRect(286, 34, 127, 18));
    edit2_ = new QLineEdit(QStringLiteral("*"), this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setGeometry(286, 54, 127, 26);

    radio1_ = new QRadioButton(QStringLiteral("使用数字为增长序号"), this);
    radio1_->setObjectName(QStringLiteral("RadioButton1"));
    radio1_->setGeometry(12, 90, 190, 22);
    radio1_->setChecked(true);
    radio2_ = new QRadioButton(QStringLiteral("使用字母为增长序号"), this);
    radio2_->setObjectName(QStringLiteral("RadioButton2"));
    radio2_->setGeometry(12, 114, 190, 22);

    labeled_edit1_ = number_field(this, 1, QStringLiteral("  起始点"), QStringLiteral("0"), 212, up_down1_);
    labeled_edit2_ = number_field(this, 2, QStringLiteral(" 增加量"), QStringLiteral("1"), 317, up_down2_);

    auto* other = new QGroupBox(QStringLiteral("其它设置"), this);
    other->setObjectName(QStringLiteral("GroupBox1"));
    other->setGeometry(12, 142, 401, 58);
    combo_box1_ = new QComboBox(other);
    combo_box1_->setObjectName(QStringLiteral("ComboBox1"));
    combo_box1_->setEditable(true);
    combo_box1_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* e : kCaseEntries)
        combo_box1_->addItem(QString::fromUtf8(e));
    combo_box1_->setGeometry(10, 22, 381, 26);

    list_view1_ = new QTreeView(this);
    list_view1_->setObjectName(QStringLiteral("ListView1"));
    list_view1_->setGeometry(12, 208, 401, 160);
    list_view1_->setRootIsDecorated(false);
    list_view1_->setUniformRowHeights(true);
    list_view1_->setSelectionMode(QAbstractItemView::NoSelection);
    list_view1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_view1_->setFocusPolicy(Qt::NoFocus);
    model_ = new RenamePreviewModel(this);
    // The model keeps a pointer to plan_, which lives as long as the window; rebuild_preview
    // refills plan_ and calls set_plan again to reset the view.
    model_->set_plan(&plan_);
    list_view1_->setModel(model_);
    list_view1_->header()->setStretchLastSection(false);
    list_view1_->header()->resizeSection(0, 150);
    list_view1_->header()->resizeSection(1, 200);

    clash_label_ = new QLabel(this);
    clash_label_->setObjectName(QStringLiteral("ClashLabel"));
    clash_label_->setGeometry(12, 370, 401, 18);
    clash_label_->setStyleSheet(QStringLiteral("color: rgb(200,0,0)"));

    undo_button_ = new QPushButton(QStringLiteral("撤销上次改名"), this);
    undo_button_->setObjectName(QStringLiteral("UndoButton"));
    undo_button_->setGeometry(12, 394, 120, 28);
    undo_button_->setAutoDefault(false);
    button1_ = new QPushButton(QStringLiteral("确  定"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(236, 394, 85, 28);
    button1_->setDefault(true);
    button2_ = new QPushButton(QStringLiteral("取  消"), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(328, 394, 85, 28);
    button2_->setAutoDefault(false);

    // The templates, the step and the case box rebuild directly; the start field goes through
    // LabeledEdit1Change so its text is parsed into seq_start_ first.
    auto rebuild = [this] { rebuild_preview(); };
    connect(edit1_, &QLineEdit::textChanged, this, rebuild);
    connect(edit2_, &QLineEdit::textChanged, this, rebuild);
    connect(labeled_edit2_, &QLineEdit::textChanged, this, rebuild);
    // The box is editable, so this fires while typing too; options() maps text that matches no
    // entry to no conversion.
    connect(combo_box1_, &QComboBox::currentTextChanged, this, rebuild);
    connect(labeled_edit1_, &QLineEdit::textChanged, this, [this] { LabeledEdit1Change(); });
    connect(radio1_, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(radio2_, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    // The arrows only rewrite the field text; the textChanged connections then store the value and
    // rebuild the preview.
    connect(up_down1_, &UpDown::clickedUp, this, [this] { UpDown1Click(true); });
    connect(up_down1_, &UpDown::clickedDown, this, [this] { UpDown1Click(false); });
    connect(up_down2_, &UpDown::clickedUp, this, [this] { UpDown2Click(true); });
    connect(up_down2_, &UpDown::clickedDown, this, [this] { UpDown2Click(false); });
    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(undo_button_, &QPushButton::clicked, this, [this] { UndoButtonClick(); });
}

// ---- opening -----------------------------------------------------------------

void RenameWindow::open_for(const QString& folder, const QStringList& names, QWidget* over)
{
    folder_ = folder;
    // The entries are resolved once per opening; the plan is rebuilt from them on every change.
    entries_ = resolve_entries(folder, names);
    // The opening steps set several controls; the preview is built once after.
    setting_up_ = true;
    // The default name template is the first name without its last extension plus "###":
    // "photo.jpg" gives "photo###".
    QString first = names.isEmpty() ? QString() : names.first();
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        first.truncate(dot);
    edit1_->setText(first + QStringLiteral("###"));
    edit2_->setText(QStringLiteral("*"));
    // Centres the dialog over the given widget.
    if (over) {
        const QRect g = over->geometry();
        move(g.left() + g.width() / 2 - width() / 2, g.top() + g.height() / 2 - height() / 2);
    }
    // seq_start_ is set directly because LabeledEdit1Change ignores the "0" below while
    // setting_up_ is true; setChecked does not emit clicked, so RadioButton1Click does not run
    // either.
    seq_start_ = 0;
    radio1_->setChecked(true);
    labeled_edit1_->setText(QStringLiteral("0"));
    labeled_edit2_->setText(QStringLiteral("1"));
    setting_up_ = false;
    update_undo_button();
    rebuild_preview();
}

bool RenameWindow::run(const QString& folder, const QStringList& names, QWidget* over)
{
    open_for(folder, names, over);
    return exec() == QDialog::Accepted;
}

bool RenameWindow::event(QEvent* e)
{
    // Focus goes to the name template each time the window becomes active.
    if (e->type() == QEvent::WindowActivate)
        edit1_->setFocus();
    return QDialog::event(e);
}

void RenameWindow::update_undo_button() { undo_button_->setEnabled(!last_journal(journal_dir_).isEmpty()); }

// ---- options and preview -----------------------------------------------------------

RenameOptions RenameWindow::options() const
{
    RenameOptions o;
    o.name_template = edit1_->text();
    o.ext_template = edit2_->text();
    o.kind = radio2_->isChecked() ? SeqKind::Letter : SeqKind::Number;
    o.start = seq_start_;
    bool ok = false;
    const int step = labeled_edit2_->text().toInt(&ok);
    // A step that does not parse as an int counts as 1.
    o.step = ok ? step : 1;
    // The box takes typing: a text that is none of its entries converts nothing.
    const int conv = combo_box1_->findText(combo_box1_->currentText(), Qt::MatchExactly);
    // Index 0 is the "no change" entry and -1 means no entry matches; both give no conversion.
    o.case_conv = conv > 0 ? CaseConv(conv) : CaseConv::None;
    return o;
}

void RenameWindow::rebuild_preview()
{
    // No rebuild during open_for; the call at its end builds the preview once.
    if (setting_up_)
        return;
    BusyCursor busy;
    // Updates are off while the model resets, so the view repaints once at the end.
    list_view1_->setUpdatesEnabled(false);
    const RenameOptions opt = options();
    plan_ = build_plan(entries_, opt);
    const int unsafe = mark_unsafe(plan_);
    mark_clashes(plan_);
    model_->set_plan(&plan_);
    list_view1_->setUpdatesEnabled(true);
    // Rows that "确定" refuses outright, and rows whose rename will fail.
    int failing = 0;
    for (const PlanRow& r : plan_)
        failing += r.unsafe.isEmpty() && (r.clash != Clash::None || !r.entry.problem.isEmpty());
    // A template problem text takes the place of both counts.
    QString text = unsafe_template_text(opt);
    if (text.isEmpty() && unsafe && failing)
        text = QStringLiteral("%1 个新名称不能用作文件名，%2 个已被占用或重复（红色）").arg(unsafe).arg(failing);
    else if (text.isEmpty() && unsafe)
        text = QStringLiteral("%1 个新名称不能用作文件名（红色），确定时将被拒绝").arg(unsafe);
    else if (text.isEmpty() && failing)
        text = QStringLiteral("%1 个新名称已被占用或重复（红色），改名时将出错").arg(failing);
    clash_label_->setText(text);
}

// ---- start and step ------------------------------------------------------------

void RenameWindow::set_start_text(const QString& text)
{
    // The previous flag is saved and restored, so a nested call leaves it as it was.
    const bool was = in_start_change_;
    in_start_change_ = true;
    labeled_edit1_->setText(text);
    in_start_change_ = was;
}

void RenameWindow::LabeledEdit1Change()
{
    if (in_start_change_ || setting_up_)
        return;
    const QString text = labeled_edit1_->text();
    // In number mode, text that is not an int, or -1, resets the start to 0 with a message.
    if (!radio2_->isChecked()) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v == -1) {
            prompt_.tell(QStringLiteral("请输入一个有效数字！"));
            seq_start_ = 0;
            set_start_text(QStringLiteral("0"));
        } else {
            seq_start_ = v;
        }
    } else {
        const QString upper = text.toUpper();
        // In letter mode, lower-case letters are raised in place through set_start_text, so this
        // handler does not run again, and the cursor goes back to where the user was typing.
        if (upper != text) {
            const int cursor = labeled_edit1_->cursorPosition();
            set_start_text(upper);
            labeled_edit1_->setCursorPosition(cursor);
        }
        bool bad = false;
        for (QChar c : upper)
            if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
                prompt_.tell(QStringLiteral("请输入一个有效字母！"));
                bad = true;
            }
        // "BA" gives 26; a text beyond the 32-bit range resets the field to "A" and the value to
        // 0.
        std::optional<std::int64_t> v = bad ? std::nullopt : y_123(upper.toLatin1());
        if (!v) {
            // Letters beyond the 32-bit range count as invalid too.
            if (!bad)
                prompt_.tell(QStringLiteral("请输入一个有效字母！"));
            set_start_text(QStringLiteral("A"));
            v = 0;
        }
        seq_start_ = *v;
    }
    rebuild_preview();
}

void RenameWindow::RadioButton1Click()
{
    // clicked fires after the radio is checked, so the text set here is parsed by
    // LabeledEdit1Change in the new mode; seq_start_ keeps its value and is only written the other
    // way, e.g. 26 becomes "BA".
    labeled_edit1_->setText(QString::number(seq_start_));
    rebuild_preview();
}

void RenameWindow::RadioButton2Click()
{
    labeled_edit1_->setText(QString::fromLatin1(y_abc(seq_start_)));
    rebuild_preview();
}

void RenameWindow::UpDown1Click(bool up)
{
    // One away from the stored value; the changed text then goes through LabeledEdit1Change, which
    // stores it.
    const std::int64_t v = seq_start_ + (up ? 1 : -1);
    labeled_edit1_->setText(radio2_->isChecked() ? QString::fromLatin1(y_abc(v)) : QString::number(v));
}

void RenameWindow::UpDown2Click(bool up)
{
    const QString text = labeled_edit2_->text();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) {
        prompt_.tell(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    // Added in qint64, so one past the int maximum does not overflow here; the new text rebuilds
    // the preview through textChanged.
    labeled_edit2_->setText(QString::number(qint64(v) + (up ? 1 : -1)));
}

// ---- accept, cancel, undo ---------------------------------------------------------

void RenameWindow::Button1Click()
{
    if (!check_box1_->isChecked()) {
        accept();
        return;
    }
    const RenameOptions opt = options();
    // The checks use plan_, the plan the preview shows, so what is checked is what run_plan
    // renames.
    if (!templates_change_names(opt)) {
        prompt_.warn(unchanged_names_text(), QStringLiteral("警告"));
        return;
    }
    // Names that cannot be file names stop the whole run before anything is renamed.
    const std::vector<UnsafeRow> unsafe = unsafe_rows(plan_, opt);
    if (!unsafe.empty()) {
        QStringList lines;
        // At most kListedUnsafe messages are listed, then the total.
        for (std::size_t i = 0; i < unsafe.size() && i < std::size_t(kListedUnsafe); ++i)
            lines << unsafe[i].text;
        if (unsafe.size() > std::size_t(kListedUnsafe))
            lines << QStringLiteral("……共 %1 项").arg(unsafe.size());
        lines << QStringLiteral("没有更改任何名称。");
        prompt_.warn(lines.join(QLatin1Char('\n')), QStringLiteral("警告"));
        return;
    }
    // The trailing slash is for the failure message only; the renames use each entry's own folder.
    QString folder = folder_;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    BusyCursor busy;
    const RunReport rep = run_plan(plan_, journal_dir_, [&](const PlanRow& row, const QString&) {
        // The cursor is lifted while the question is shown and put back only when the run goes on.
        busy.off();
        const bool go_on = prompt_.ask_yes_no(QStringLiteral("更改\"") + folder + display_name(row.entry.name) +
                                                  QStringLiteral("\"名称时出错，可能其它进程正在使用该对象，操作是否继续？"),
                                              QStringLiteral("警告"));
        if (go_on)
            busy.on();
        return go_on;
    });
    busy.off();
    // The renames are kept whether or not the journal was written; the user is only told this run
    // cannot be undone.
    if (!rep.journal_error.isEmpty())
        prompt_.warn(QStringLiteral("改名记录无法写入，这次改名不能撤销：%1").arg(rep.journal_error), QStringLiteral("警告"));
    // A stopped run keeps the dialog open; renames done before the stop may have written a
    // journal, so the undo button is refreshed.
    if (rep.stopped) {
        update_undo_button();
        return;
    }
    accept();
}

void RenameWindow::Button2Click() { reject(); }

void RenameWindow::UndoButtonClick()
{
    const QString journal = last_journal(journal_dir_);
    // The journal may have gone since the button was enabled; the button state is refreshed
    // instead.
    if (journal.isEmpty()) {
        update_undo_button();
        return;
    }
    if (!prompt_.ask_yes_no(QStringLiteral("把上次改名的 %1 个名称改回原来的名称？").arg(journal_size(journal)),
                            QStringLiteral("撤销上次改名")))
        return;
    UndoReport rep;
    {
        // The busy cursor covers only the undo, so the normal cursor is back before the report is
        // shown.
        BusyCursor busy;
        rep = undo_journal(journal);
    }
    QStringList lines;
    // A read error takes the place of the restored count; failures are still listed, up to
    // kListedUnsafe.
    if (!rep.error.isEmpty())
        lines << rep.error;
    else
        lines << QStringLiteral("已恢复 %1 个名称。").arg(rep.restored);
    for (int i = 0; i < rep.failures.size() && i < kListedUnsafe; ++i)
        lines << rep.failures[i];
    if (rep.failures.size() > kListedUnsafe)
        lines << QStringLiteral("……共 %1 项未恢复").arg(rep.failures.size());
    prompt_.tell(lines.join(QLatin1Char('\n')), QStringLiteral("撤销上次改名"));
    update_undo_button();
    // The names in the main list have changed: close and let it refresh.
    accept();
}

}  // namespace lumtrex
