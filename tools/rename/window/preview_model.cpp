/*
 * Table model over a plan vector it does not own, with two columns holding the old and new names
 * through display_name. Rows that carry a clash, a problem or an unsafe reason are painted red and
 * explained in the tip.
 */
#include "tools/rename/window/preview_model.h"

#include <QBrush>
#include <QColor>

namespace lumtrex {

using rename::Clash;

void RenamePreviewModel::set_plan(const std::vector<rename::PlanRow>* plan)
{
    // Only the pointer is kept, not the rows, so a caller that refills the vector must call
    // set_plan again for views to reset.
    beginResetModel();
    plan_ = plan;
    endResetModel();
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const
{
    // A null plan gives an empty table; child indexes never have rows.
    return parent.isValid() || !plan_ ? 0 : int(plan_->size());
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!plan_ || !index.isValid() || index.row() >= int(plan_->size()))
        return {};
    const rename::PlanRow& r = (*plan_)[index.row()];
    const bool marked = r.clash != Clash::None || !r.entry.problem.isEmpty() || !r.unsafe.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        return rename::display_name(index.column() == 0 ? r.entry.name : r.new_name);
    case Qt::ForegroundRole:
        return marked ? QVariant(QBrush(QColor(200, 0, 0))) : QVariant();
    case Qt::ToolTipRole:
        // The tip gives one reason, in this order: the entry's own problem, then the unsafe
        // reason, then the kind of clash.
        if (!r.entry.problem.isEmpty())
            return r.entry.problem;
        if (!r.unsafe.isEmpty())
            return r.unsafe;
        if (r.clash == Clash::Existing)
            return QStringLiteral("已有同名的文件或文件夹，改名时将出错");
        if (r.clash == Clash::Duplicate)
            return QStringLiteral("与其它项目的新名称相同，改名时将出错");
        return {};
    default:
        return {};
    }
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("旧名称") : QStringLiteral("新名称");
}

}  // namespace lumtrex
