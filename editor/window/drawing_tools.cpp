/*
 * Builds the drawing tool panel: seven checkable tool buttons that act as one group in which none
 * may be down, fields for line width, arrow angle, arrow length and rectangle corner arc, a hollow
 * or solid choice, and a colour row. tools_ and kinds_ are filled side by side, so the same index
 * links a button to its ShapeTool. tool() and options() read the current choice when asked. Colour
 * comes from a palette square, the colour dialog or a set_colour call. Screen picking and undo are
 * left to whoever handles the signals emitted here.
 */
#include "editor/window/drawing_tools.h"

#include "editor/canvas_drag.h"
#include "editor/window/form_kit.h"
#include "imaging/prompt.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace lumtrex {

namespace {

// A palette square: releasing any mouse button on it chooses its colour.
class PaletteSquare : public QFrame {
public:
    // chosen is called with the square's colour on release; an empty function makes the square
    // inert.
    PaletteSquare(const char* name, Rgb c, std::function<void(Rgb)> chosen, QWidget* parent)
        : QFrame(parent), colour_(c), chosen_(std::move(chosen))
    {
        setObjectName(QLatin1String(name));
        setFixedSize(18, 18);
        setFrameShape(QFrame::Box);
        set_colour(c);
    }
    void set_colour(Rgb c)
    {
        colour_ = c;
        setStyleSheet(QStringLiteral("QFrame{background:rgb(%1,%2,%3);border:1px solid #555;}")
                          .arg(c.r)
                          .arg(c.g)
                          .arg(c.b));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release must land inside the square, so pressing and then dragging off it chooses
        // nothing.
        if (rect().contains(e->position().toPoint()) && chosen_)
            chosen_(colour_);
    }

private:
    Rgb colour_;
    std::function<void(Rgb)> chosen_;
};

// The picture on a tool button.
QIcon tool_icon(ShapeTool t)
{
    // Each icon is drawn on a transparent 20 by 20 pixmap with an antialiased black pen;
    // ShapeTool::None gives an empty icon.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    switch (t) {
    case ShapeTool::Pen: {
        QPainterPath path(QPointF(3, 15));
        path.cubicTo(7, 3, 11, 19, 17, 5);
        p.drawPath(path);
        break;
    }
    case ShapeTool::Line:
        p.drawLine(3, 17, 17, 3);
        break;
    case ShapeTool::Arrow:
        p.drawLine(3, 17, 16, 4);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(17, 3), QPointF(9, 6), QPointF(14, 11)}));
        break;
    case ShapeTool::Ellipse:
        p.drawEllipse(QRectF(2.5, 5, 15, 10));
        break;
    case ShapeTool::RoundRect:
        p.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 4, 4);
        break;
    case ShapeTool::Eraser:
        p.setBrush(QColor(240, 170, 170));
        p.drawRect(QRectF(4, 6, 12, 8));
        break;
    case ShapeTool::Move:
        p.drawLine(10, 2, 10, 18);
        p.drawLine(2, 10, 18, 10);
        p.drawLine(10, 2, 7, 5);
        p.drawLine(10, 2, 13, 5);
        p.drawLine(10, 18, 7, 15);
        p.drawLine(10, 18, 13, 15);
        p.drawLine(2, 10, 5, 7);
        p.drawLine(2, 10, 5, 13);
        p.drawLine(18, 10, 15, 7);
        p.drawLine(18, 10, 15, 13);
        break;
    case ShapeTool::None:
        break;
    }
    return QIcon(pm);
}

// Plain functions of the bool(const QString&) type that keep_valid takes.
bool any_whole_but_zero(const QString& t) { return arrow_text_ok(t); }
bool width_ok(const QString& t) { return line_width_text_ok(t); }

}  // namespace

DrawingTools::DrawingTools(Prompt& prompt, QWidget* parent) : QWidget(parent), prompt_(prompt)
{
    setObjectName(QStringLiteral("DrawingTools"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 4, 0, 0);
    l->setSpacing(6);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    const struct {
        ShapeTool t;
        const char* name;
        const char* hint;
    } buttons[7] = {
        {ShapeTool::Pen, "ToolButton1", "画笔工具"},
        {ShapeTool::Line, "ToolButton2", "直线工具"},
        {ShapeTool::Eraser, "ToolButton3", "橡皮工具"},
        {ShapeTool::Arrow, "ToolButton4", "带箭头直线工具"},
        {ShapeTool::Ellipse, "ToolButton5", "画圆工具"},
        {ShapeTool::RoundRect, "ToolButton6", "带圆角的矩形工具"},
        {ShapeTool::Move, "ToolButton7", "移动线条工具"},
    };
    // The table order fixes the order of tools_ and kinds_, which is the order in which tool()
    // searches for a down button.
    for (const auto& b : buttons)
        bar->addWidget(add_tool(b.t, b.name, b.hint));
    bar->addStretch();
    l->addLayout(bar);

    auto* opts = new QGridLayout;
    opts->setHorizontalSpacing(4);
    // Starting texts: width 2, arrow angle 10, arrow length 30, corner arc 0.
    width_ = make_edit(this, "LINE_CX", QStringLiteral("2"), "-", 46);
    arrow_angle_ = make_edit(this, "arrow_ang", QStringLiteral("10"), "-", 46);
    arrow_length_ = make_edit(this, "arrow_len", QStringLiteral("30"), "-", 46);
    rect_arc_ = make_edit(this, "rect_arc", QStringLiteral("0"), "-", 46);
    hollow_ = make_radio(this, "RadioButton11", QStringLiteral("空心"), true);
    // Only hollow_ is kept: the two radios share this parent, so solid is checked exactly when
    // hollow_ is not.
    auto* solid = make_radio(this, "RadioButton12", QStringLiteral("实心"), false);
    opts->addWidget(make_label(this, QStringLiteral("线粗细：")), 0, 0);
    opts->addWidget(width_, 0, 1);
    opts->addWidget(hollow_, 0, 2);
    opts->addWidget(solid, 0, 3);
    opts->addWidget(make_label(this, QStringLiteral("箭头角度：")), 1, 0);
    opts->addWidget(arrow_angle_, 1, 1);
    opts->addWidget(make_label(this, QStringLiteral("箭头长度：")), 1, 2);
    opts->addWidget(arrow_length_, 1, 3);
    opts->addWidget(make_label(this, QStringLiteral("矩形圆角")), 2, 0);
    opts->addWidget(rect_arc_, 2, 1);
    opts->setColumnStretch(4, 1);
    l->addLayout(opts);
    // The corner-arc field gets no check on commit; the other three reset to 1 when their text
    // fails.
    keep_valid(width_, &width_ok);
    keep_valid(arrow_angle_, &any_whole_but_zero);
    keep_valid(arrow_length_, &any_whole_but_zero);

    auto* colours = new QHBoxLayout;
    colours->setSpacing(3);
    colours->addWidget(make_label(this, QStringLiteral("当前颜色：")));
    current_ = new QFrame(this);
    current_->setObjectName(QStringLiteral("Shape42"));
    current_->setFixedSize(26, 18);
    colours->addWidget(current_);
    colours->addSpacing(6);
    const struct {
        const char* name;
        Rgb c;
    } palette[9] = {
        {"Shape23", {255, 255, 255}}, {"Shape24", {0, 0, 0}},     {"Shape34", {255, 0, 0}},
        {"Shape35", {255, 128, 64}},  {"Shape36", {255, 255, 0}}, {"Shape37", {0, 255, 0}},
        {"Shape38", {0, 255, 255}},   {"Shape39", {0, 0, 255}},   {"Shape40", {255, 0, 255}},
    };
    for (const auto& sq : palette)
        colours->addWidget(new PaletteSquare(sq.name, sq.c, [this](Rgb c) { set_colour(c); }, this));
    colours->addStretch();
    l->addLayout(colours);

    auto* more_row = new QHBoxLayout;
    auto* more = new QPushButton(QStringLiteral("更多颜色"), this);
    more->setObjectName(QStringLiteral("Shape41"));
    more->setAutoDefault(false);
    auto* pick = new QPushButton(QStringLiteral("吸取屏幕颜色"), this);
    pick->setObjectName(QStringLiteral("SpeedButton2"));
    pick->setAutoDefault(false);
    rgb_show_ = make_label(this, QString(), "rgb_show");
    more_row->addWidget(more);
    more_row->addWidget(pick);
    more_row->addWidget(rgb_show_, 1);
    l->addLayout(more_row);

    auto* undo_row = new QHBoxLayout;
    auto* undo = new QPushButton(QStringLiteral("撤消上步"), this);
    undo->setObjectName(QStringLiteral("BitBtn9_draw"));
    undo->setAutoDefault(false);
    auto* undo_all = new QPushButton(QStringLiteral("全部撤消"), this);
    undo_all->setObjectName(QStringLiteral("BitBtn10"));
    undo_all->setAutoDefault(false);
    undo_row->addWidget(undo);
    undo_row->addWidget(undo_all);
    undo_row->addStretch();
    l->addLayout(undo_row);

    // Paints the swatch and label for the starting colour before any choice is made.
    set_colour(colour_);
    // The colour dialog starts from the colour it gave last (black at first);
    // a cancel leaves that colour as the answer.
    connect(more, &QPushButton::clicked, this, [this] {
        const auto c = prompt_.choose_colour(QColor(dialog_colour_.r, dialog_colour_.g, dialog_colour_.b));
        // Each QColor channel is 0..255, so the uint8_t casts keep it whole.
        if (c)
            dialog_colour_ = Rgb{std::uint8_t(c->red()), std::uint8_t(c->green()), std::uint8_t(c->blue())};
        set_colour(dialog_colour_);
    });
    connect(pick, &QPushButton::clicked, this, [this] {
        // All tools are released before a screen pick is asked for, so no drawing tool stays down
        // meanwhile.
        release_tools();
        emit pickRequested();
    });
    // Signal-to-signal connections: the undo buttons are answered by whoever connects to these.
    connect(undo, &QPushButton::clicked, this, &DrawingTools::undoLastRequested);
    connect(undo_all, &QPushButton::clicked, this, &DrawingTools::undoAllRequested);
}

QToolButton* DrawingTools::add_tool(ShapeTool t, const char* name, const char* hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(tool_icon(t));
    b->setIconSize(QSize(20, 20));
    b->setCheckable(true);
    b->setAutoRaise(false);
    // No focus, so clicking a tool leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    tools_ << b;
    // Appended together so that index i of tools_ and kinds_ describes the same button.
    kinds_ << t;
    // One group: at most one button down, and a down button comes up when clicked again.
    connect(b, &QToolButton::clicked, this, [this, b](bool down) {
        // down is the button's state after the click; toolClicked is emitted whether it went down
        // or came up.
        if (down)
            for (QToolButton* o : tools_)
                if (o != b)
                    o->setChecked(false);
        emit toolClicked();
    });
    return b;
}

void DrawingTools::keep_valid(QLineEdit* e, bool (*ok)(const QString&))
{
    on_commit(e, [e, ok] {
        // A text that ok rejects is replaced by "1" when the edit is committed.
        if (!ok(e->text()))
            e->setText(QStringLiteral("1"));
    });
}

ShapeTool DrawingTools::tool() const
{
    // The first down button in tools_ order wins; with none down the result is ShapeTool::None.
    for (int i = 0; i < tools_.size(); ++i)
        if (tools_[i]->isChecked())
            return kinds_[i];
    return ShapeTool::None;
}

QToolButton* DrawingTools::tool_button(ShapeTool t) const
{
    const int i = kinds_.indexOf(t);
    // Null for a kind that has no button, such as ShapeTool::None.
    return i < 0 ? nullptr : tools_[i];
}

void DrawingTools::release_tools()
{
    // setChecked does not emit clicked, so releasing tools this way sends no toolClicked.
    for (QToolButton* b : tools_)
        b->setChecked(false);
}

DrawOptions DrawingTools::options() const
{
    DrawOptions o;
    // Reads the fields afresh on each call, so a shape takes the option values current when it
    // asks.
    o.width = option_value(width_->text(), 1);
    o.hollow = hollow_->isChecked();
    o.arrow_angle = option_value(arrow_angle_->text(), 10);
    o.arrow_length = option_value(arrow_length_->text(), 30);
    o.rect_arc = option_value(rect_arc_->text(), 0);
    o.colour = colour_;
    return o;
}

void DrawingTools::set_colour(Rgb c)
{
    // Palette squares and the dialog both end here. dialog_colour_ changes only through the
    // dialog, so a palette pick does not move the dialog's starting colour.
    colour_ = c;
    current_->setStyleSheet(
        QStringLiteral("QFrame{background:rgb(%1,%2,%3);border:1px solid #555;}").arg(c.r).arg(c.g).arg(c.b));
    // For {255, 128, 64} the label reads R=255,G=128,B=64.
    rgb_show_->setText(QStringLiteral("R=%1,G=%2,B=%3").arg(c.r).arg(c.g).arg(c.b));
}

}  // namespace lumtrex
