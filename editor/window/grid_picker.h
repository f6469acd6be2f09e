// The nine-position grid of a placement tab: nine small squares named after
// the layout (`first_shape` ... `first_shape` + 8), hinted "左上" ... "右下";
// releasing the mouse on one reports its cell.
#pragma once

#include "editor/placement_grid.h"

#include <QWidget>

namespace lumtrex {

class GridPicker : public QWidget {
    Q_OBJECT
public:
    GridPicker(int first_shape, QWidget* parent = nullptr);

signals:
    void cellReleased(lumtrex::GridCell cell);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

}  // namespace lumtrex
