/*
 * Shows a fixed help text in a read-only plain-text box that fills a separate top-level window.
 */
#include "ui/about/help_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace lumtrex {

// Returns the same fixed text on every call, laid out in five numbered sections; the fourth
// section is a column of key bindings.
QString HelpWindow::help_text()
{
    return QStringLiteral(
        "Lumtrex v1.35 使用说明\n"
        "\n"
        "一、浏览\n"
        "  左上为文件夹树，右侧为当前文件夹的文件列表，左下为预览。\n"
        "  单击文件即在预览中显示：图片按比例缩放居中，GIF动画自动播放，\n"
        "  声音与视频文件循环播放，其它文件显示其开头部分的文字内容。\n"
        "  状态栏左栏显示类型、分辨率、色深与容量，右栏显示路径；\n"
        "  选中多个文件时显示所选文件数与总容量。\n"
        "  “返回上一层”回到上级文件夹，“刷新”重新读取文件列表。\n"
        "\n"
        "二、预览\n"
        "  双击预览图片或文件：预览放大到整个窗口，再次双击恢复。\n"
        "  放大显示时：方向键左、上为上一张，右、下为下一张，\n"
        "  鼠标滚轮也可翻页，回车键以实际尺寸全屏显示，可用鼠标拖动，\n"
        "  回车、Esc 或双击退出。\n"
        "  播放视频时双击预览区域全屏播放，再次双击恢复。\n"
        "  预览图片上的右键菜单：实际尺寸、放大显示、恢复、上一张、下一张。\n"
        "\n"
        "三、工具\n"
        "  批量改名、图像修改（批量水印）、尺寸格式转换、旋转与翻转、\n"
        "  复制、剪切、粘贴、删除、设为桌面背景、抓取屏幕等命令\n"
        "  在所选文件合适时可用。\n"
        "\n"
        "四、快捷键\n"
        "  Ctrl+A        全选\n"
        "  Ctrl+C        复制对象\n"
        "  Ctrl+X        剪切对象\n"
        "  Ctrl+V        粘贴对象\n"
        "  Ctrl+D        删除对象\n"
        "  Ctrl+Shift+S  抓取屏幕\n"
        "  Ctrl+Alt+S    在任何程序中抓取屏幕（全局热键）\n"
        "\n"
        "五、参数设置\n"
        "  “系统”菜单中的“参数设置”可调整 JPG 图像保存质量、\n"
        "  日期与自定义文字的显示大小、GIF 图片输出的调色板，\n"
        "  以及抓图时是否自动隐藏本程序窗口。设置在退出程序时保存。\n");
}

// Qt::Window makes the widget its own window even when it has a parent, and the zero margins let
// the text box fill it; the window opens at 520 by 560.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("帮助说明"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setPlainText(help_text());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(520, 560);
}

}  // namespace lumtrex
