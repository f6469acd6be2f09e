// The preview list's rows: old name and new name of each plan row; rows
// whose new name cannot be used or clashes are shown in red with the reason
// as a tip.
#pragma once

#include "tools/rename/rename_plan.h"

#include <QAbstractTableModel>

#include <vector>

namespace lumtrex {

class RenamePreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void set_plan(const std::vector<rename::PlanRow>* plan);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    const std::vector<rename::PlanRow>* plan_ = nullptr;
};

}  // namespace lumtrex
