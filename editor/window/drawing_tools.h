// The drawing tools of the page "绘制图形": seven tool buttons (at most one
// down), the line width, hollow or solid figures, the arrow head, the corner
// rounding, the palette with the current colour and its "R=..,G=..,B=.." line,
// the colour pick button and the two undo buttons. The options are read at
// each press on the preview.
#pragma once

#include "editor/shape_list.h"

#include <QWidget>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace lumtrex {

class Prompt;

class DrawingTools : public QWidget {
    Q_OBJECT
public:
    explicit DrawingTools(Prompt& prompt, QWidget* parent = nullptr);

    // The tool whose button is down (None when none is).
    ShapeTool tool() const;
    // The options as a press reads them.
    DrawOptions options() const;
    Rgb colour() const { return colour_; }
    void set_colour(Rgb c);
    // Releases every tool button.
    void release_tools();
    QToolButton* tool_button(ShapeTool t) const;

signals:
    // A tool button was clicked (the preview's cursor returns to the arrow).
    void toolClicked();
    // "吸取屏幕颜色": the preview picks colours until a tool or page is chosen.
    void pickRequested();
    void undoLastRequested();  // "撤消上步"
    void undoAllRequested();   // "全部撤消"

private:
    QToolButton* add_tool(ShapeTool t, const char* name, const char* hint);
    void keep_valid(QLineEdit* e, bool (*ok)(const QString&));

    Prompt& prompt_;
    QList<QToolButton*> tools_;
    QList<ShapeTool> kinds_;
    QLineEdit* width_;
    QRadioButton* hollow_;
    QLineEdit* arrow_angle_;
    QLineEdit* arrow_length_;
    QLineEdit* rect_arc_;
    QFrame* current_;
    QLabel* rgb_show_;
    Rgb colour_{255, 255, 255};
    Rgb dialog_colour_{0, 0, 0};  // what the colour dialog held last
};

}  // namespace lumtrex
