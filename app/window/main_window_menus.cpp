// The main window's toolbar, menus and the availability of their commands.
#include "app/window/main_window.h"

#include "app/preview/preview_pane.h"
#include "app/window/toolbar_icons.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace lumtrex {

namespace {

// Each entry holds the object name that connect_commands and control_icon look the control up by,
// the visible caption, and the tooltip. All three point to string literals.
struct ButtonText {
    const char* name;
    const char* caption;
    const char* hint;
};

// Left to right; an empty name is a group separator.
const ButtonText kToolbar[] = {
    {"ToolButton1", "批量改名", "Batch Rename"},
    {"ToolButton2", "图像修改", "Batch Image Edit"},
    {"ToolButton19", "尺寸格式", "Batch Convert Format"},
    {"", "", ""},
    {"ToolButton16", "前一张", "Preceding One"},
    {"ToolButton17", "后一张", "Next One"},
    {"", "", ""},
    {"ToolButton4", "顺时旋转", "Rotate CW"},
    {"ToolButton14", "逆时旋转", "Rotate CCW"},
    {"ToolButton11", "水平翻转", "Flip Hpeizontal"},
    {"ToolButton15", "垂直翻转", "Flip Vertical"},
    {"", "", ""},
    {"ToolButton6", "复制", "Copy"},
    {"ToolButton13", "剪切", "Cut"},
    {"ToolButton10", "粘贴", "Paste"},
    {"ToolButton12", "删除", "Delete"},
    {"", "", ""},
    {"ToolButton8", "设为桌面", "Set as desktop background"},
    {"ToolButton9", "抓取屏幕", "Screenshot"},
};

// These buttons go, in this order, into the HeaderControl1 frame's layout. None of them has a
// tooltip.
const ButtonText kHeader[] = {
    {"BitBtn1", "返回上一层", ""},
    {"BitBtn3", "缩略图", ""},
    {"BitBtn2", "刷新", ""},
};

// For a '>' entry, the rest of the name names the submenu's action, and with "Menu" appended it
// names the submenu itself. For example, ">N20" gives action N20 and menu N20Menu.
struct MenuText {
    const char* name;  // "-": separator; a name starting with '>' is a submenu
    const char* caption;
};

}  // namespace

void MainWindow::build_toolbar()
{
    // The theme is chosen first so that control_icon's theme lookups below use it.
    use_icon_theme();
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setFixedHeight(49);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);
    for (const ButtonText& b : kToolbar) {
        // Only the first character is tested, so any entry with an empty name becomes a separator.
        if (!*b.name) {
            bar->addSeparator();
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setIcon(control_icon(button->objectName(), button->text()));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // The buttons are fixed at 55×48, with text under the icon, inside a bar fixed at 49
        // pixels high.
        button->setFixedSize(55, 48);
        bar->addWidget(button);
    }

    // A QFrame named HeaderControl1 with a horizontal box layout must already be among the
    // window's children before this runs.
    auto* header = findChild<QFrame*>(QStringLiteral("HeaderControl1"));
    auto* layout = static_cast<QHBoxLayout*>(header->layout());
    for (const ButtonText& b : kHeader) {
        auto* button = new QPushButton(header);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.caption));
        button->setIcon(control_icon(button->objectName(), button->text()));
        button->setIconSize(QSize(16, 16));
        button->setFlat(true);
        button->setFixedHeight(23);
        // NoFocus keeps a click on a header button from taking keyboard focus away from the file
        // views.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    // The stretch after the buttons keeps them packed at the left.
    layout->addStretch(1);
}

// The action is parented to the menu, so the menu owns it. Its object name is how connect_commands
// and trigger find it later.
QAction* MainWindow::add_item(QMenu* menu, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    return a;
}

// The object names set here are what connect_commands searches for. A name in control_table with
// no matching action or widget trips its assert.
void MainWindow::build_menus()
{
    // Builds one menu from a list; submenus are empty until their tool fills them.
    auto fill = [this](QMenu* menu, std::initializer_list<MenuText> items) {
        for (const MenuText& m : items) {
            // Only the first character decides the kind of entry. A separator's caption is
            // ignored.
            if (m.name[0] == '-') {
                menu->addSeparator();
            } else if (m.name[0] == '>') {
                QMenu* sub = menu->addMenu(QString::fromUtf8(m.caption));
                sub->setObjectName(QString::fromLatin1(m.name + 1) + QStringLiteral("Menu"));
                sub->menuAction()->setObjectName(QString::fromLatin1(m.name + 1));
            } else {
                add_item(menu, m.name, QString::fromUtf8(m.caption));
            }
        }
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Menus appear on the bar in the order they are added.
    fill(bar->addMenu(QStringLiteral("系统")), {{"N54", "参数设置"}, {"-", ""}, {"N3", "退出"}});
    fill(bar->addMenu(QStringLiteral("编辑")), {{"N16", "复制对象(Ctrl+C)"},
                                               {"N17", "剪切对象(Ctrl+X)"},
                                               {"N18", "删除对象(Ctrl+D)"},
                                               {"-", ""},
                                               {"N26", "粘贴对象(Ctrl+V)"},
                                               {"N35", "新建文件夹"},
                                               {"-", ""},
                                               {">N20", "快速选取"},
                                               {"CtrlA1", "全选(Ctrl+A)"},
                                               {"-", ""},
                                               {"f51", "刷新(F5)"}});
    fill(bar->addMenu(QStringLiteral("工具")), {{"N37", "批量改名"},
                                               {"N38", "图像修改"},
                                               {"-", ""},
                                               {"N47", "顺时针旋转"},
                                               {"N48", "逆时针旋转"},
                                               {"-", ""},
                                               {"N50", "左右翻转"},
                                               {"N51", "上下翻转"},
                                               {"-", ""},
                                               {"N68", "抓取屏幕(Ctrl+Shift+S)"},
                                               {"N53", "设为桌面背景"},
                                               {"N39", "导出文件列表"},
                                               {"N61", "图片格式与分辨率转换"},
                                               {"-", ""},
                                               {"FLASH1", "导出FLASH序列与制作GIF动画"},
                                               {"N69", "导出影片序列与制作GIF动画"},
                                               {"GIF1", "导出GIF动画为序列图片"}});
    fill(bar->addMenu(QStringLiteral("帮助")), {{"N4", "版权信息"}, {"N62", "帮助说明"}});

    // The three popups are parented to the window. popup2_ and popup3_ are handed to the preview
    // by set_menus at the end.
    popup1_ = new QMenu(this);
    popup1_->setObjectName(QStringLiteral("PopupMenu1"));
    fill(popup1_, {{">N5", "快速选择"},
                   {"N27", "全选(Ctrl+A)"},
                   {"-", ""},
                   {"N10", "批量改名"},
                   {"N11", "批量水印"},
                   {"-", ""},
                   {"N28", "复制对象"},
                   {"N29", "剪切对象"},
                   {"N14", "删除对象(Ctrl+D)"},
                   {"-", ""},
                   {"N31", "粘贴对象"},
                   {"-", ""},
                   {"N34", "新建文件夹"}});
    popup2_ = new QMenu(this);
    popup2_->setObjectName(QStringLiteral("PopupMenu2"));
    fill(popup2_, {{"N66", "实际尺寸"}, {"-", ""}, {"N42", "放大显示"}, {"N43", "恢复"}, {"N44", "上一张"}, {"N45", "下一张"}});
    popup3_ = new QMenu(this);
    popup3_->setObjectName(QStringLiteral("PopupMenu3"));
    fill(popup3_, {{"N58", "满屏"}, {"-", ""}, {"N59", "恢复"}});
    // N58 and N59 are kept so they can be connected and passed as a pair to
    // show_video_full_screen. N59 starts disabled.
    n58_ = popup3_->findChild<QAction*>(QStringLiteral("N58"));
    n59_ = popup3_->findChild<QAction*>(QStringLiteral("N59"));
    n59_->setEnabled(false);
    preview_->set_menus(popup2_, popup3_);
}

void MainWindow::connect_commands()
{
    // This must run after build_toolbar and build_menus. controls_[i] matches control_table()[i]
    // index for index, which apply_availability relies on.
    const auto& table = control_table();
    controls_.assign(table.size(), nullptr);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromLatin1(table[i].name);
        QObject* control = nullptr;
        // Menu items are actions; toolbar and header buttons are widgets. The
        // quick-selection submenus are their menus' actions.
        const auto actions = findChildren<QAction*>(name);
        const auto widgets = findChildren<QWidget*>(name);
        // When a name matches both a widget and an action, the widget wins. A submenu is found
        // through its action, since only its menu widget carries the "Menu" suffix.
        if (!widgets.isEmpty())
            control = widgets.first();
        else if (!actions.isEmpty())
            control = actions.first();
        Q_ASSERT(control);
        controls_[i] = control;
        // QuickSelect entries are submenu actions and get no triggered handler, since choosing
        // them opens the submenu.
        const bool submenu = table[i].command == Command::QuickSelect;
        if (auto* a = qobject_cast<QAction*>(control)) {
            if (!submenu)
                connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
        } else if (auto* tb = qobject_cast<QToolButton*>(control)) {
            connect(tb, &QToolButton::clicked, this, [this, name] { trigger(name); });
        } else if (auto* pb = qobject_cast<QPushButton*>(control)) {
            connect(pb, &QPushButton::clicked, this, [this, name] { trigger(name); });
        }
    }
    // N58 bypasses trigger and goes straight to the preview.
    connect(n58_, &QAction::triggered, this, [this] { preview_->show_video_full_screen(n58_, n59_); });
    // Each time popup1_ opens, QuickList availability follows whether the list view has selected
    // rows. Through set_available, this re-enables or disables every control tied to that flag.
    connect(popup1_, &QMenu::aboutToShow, this,
            [this] { set_available(Avail::QuickList, !list_view_->selectionModel()->selectedRows().isEmpty()); });
}

void MainWindow::trigger(const QString& name)
{
    // The table is built once, on the first call. Names here win over control_table. For example,
    // both "ToolButton9" and "N68" lead to run_capture_command(false).
    static const QHash<QString, std::function<void(MainWindow*)>> builtin = {
        {QStringLiteral("ToolButton16"), [](MainWindow* w) { w->step(-1); }},
        {QStringLiteral("N44"), [](MainWindow* w) { w->step(-1); }},
        {QStringLiteral("ToolButton17"), [](MainWindow* w) { w->step(+1); }},
        {QStringLiteral("N45"), [](MainWindow* w) { w->step(+1); }},
        {QStringLiteral("BitBtn1"), [](MainWindow* w) { w->parent_folder(); }},
        {QStringLiteral("BitBtn2"), [](MainWindow* w) { w->refresh(); }},
        {QStringLiteral("f51"), [](MainWindow* w) { w->refresh(); }},
        {QStringLiteral("N3"), [](MainWindow* w) { w->close(); }},
        {QStringLiteral("CtrlA1"), [](MainWindow* w) { w->select_all(); }},
        {QStringLiteral("N27"), [](MainWindow* w) { w->select_all(); }},
        {QStringLiteral("N66"), [](MainWindow* w) { w->show_actual_size(); }},
        {QStringLiteral("N42"), [](MainWindow* w) { w->enter_full_preview(); }},
        {QStringLiteral("N43"), [](MainWindow* w) { w->leave_full_preview(true); }},
        {QStringLiteral("ToolButton2"), [](MainWindow* w) { w->run_edit_command(); }},
        {QStringLiteral("N38"), [](MainWindow* w) { w->run_edit_command(); }},
        {QStringLiteral("N11"), [](MainWindow* w) { w->run_edit_command(); }},
        {QStringLiteral("ToolButton9"), [](MainWindow* w) { w->run_capture_command(false); }},
        {QStringLiteral("N68"), [](MainWindow* w) { w->run_capture_command(false); }},
    };
    if (const auto it = builtin.find(name); it != builtin.end()) {
        it.value()(this);
        return;
    }
    // The table is searched linearly and the first matching entry wins. An unplugged command does
    // nothing, and the search still stops there.
    for (const ControlEntry& e : control_table())
        if (name == QLatin1String(e.name)) {
            if (const auto& run = commands_[std::size_t(e.command)])
                run();
            return;
        }
}

void MainWindow::plug(Command c, std::function<void()> run)
{
    // Builtin and Count have no slots. Plugging an empty function unplugs the command, and
    // availability is recomputed right away so that controls reflect the change.
    if (c == Command::Builtin || c == Command::Count)
        return;
    commands_[std::size_t(c)] = std::move(run);
    apply_availability();
}

bool MainWindow::plugged(Command c) const
{
    // Builtin always counts as plugged, so built-in controls depend only on their availability
    // flag.
    return c == Command::Builtin || (c != Command::Count && bool(commands_[std::size_t(c)]));
}

void MainWindow::set_available(Avail a, bool on)
{
    // Always cannot be changed. An unchanged value returns early, which skips the walk over every
    // control.
    if (a == Avail::Always || a == Avail::Count || avail_[std::size_t(a)] == on)
        return;
    avail_[std::size_t(a)] = on;
    apply_availability();
}

void MainWindow::apply_availability()
{
    const auto& table = control_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A control is enabled only when its flag is on and its command is plugged. A null entry
        // fails both casts and is skipped.
        const bool on = avail_[std::size_t(table[i].avail)] && plugged(table[i].command);
        if (auto* a = qobject_cast<QAction*>(controls_[i]))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(controls_[i]))
            w->setEnabled(on);
    }
}

}  // namespace lumtrex
