/*
 * Lists the project's zones as a four-column table in project order. The row count comes from
 * ticks_, not from the project, so refill must run after zones are added or removed. Cell text is
 * still read live from the zone for each row. ticks_ also holds a tick state per row, copied from
 * each zone's marked flag at refill. setTick changes that state and emits tickChanged only for a
 * real change.
 */
#include "ui/models/zone_list_model.h"

#include "ui/base/gbk_text.h"

namespace rebound {

namespace {
// The title order matches columns 0–3, and headerData only indexes this array within that range.
const char *const kTitles[] = {"序号", "测区编号", "测位数", "日期"};
}

ZoneListModel::ZoneListModel(ReboundFile &project, QObject *parent) : QAbstractTableModel(parent), project_(project) {}

void ZoneListModel::refill()
{
    beginResetModel();
    ticks_.clear();
    for (std::size_t i = 0; i < project_.ComponentCount(); ++i)
        ticks_.push_back(project_.GetComponent(i)->marked);
    endResetModel();
}

void ZoneListModel::clear()
{
    beginResetModel();
    ticks_.clear();
    endResetModel();
}

void ZoneListModel::rowChanged(int row)
{
    // Rows outside the current count are ignored; otherwise all four columns of the row are
    // announced as changed.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ZoneListModel::tick(int row) const
{
    // A row outside ticks_ reads as not ticked.
    return row >= 0 && static_cast<std::size_t>(row) < ticks_.size() && ticks_[static_cast<std::size_t>(row)];
}

void ZoneListModel::setTick(int row, bool ticked)
{
    // No signal is sent for a row out of range or for a value that is already set.
    if (row < 0 || static_cast<std::size_t>(row) >= ticks_.size() || ticks_[static_cast<std::size_t>(row)] == ticked)
        return;
    ticks_[static_cast<std::size_t>(row)] = ticked;
    emit tickChanged(row, ticked);
}

int ZoneListModel::rowCount(const QModelIndex &parent) const
{
    // Because rows follow ticks_, the view sees zones as of the last refill or clear.
    return parent.isValid() ? 0 : static_cast<int>(ticks_.size());
}

int ZoneListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant ZoneListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A row the project no longer has shows nothing.
    const ComponentInfo *zone = project_.GetComponent(static_cast<std::size_t>(index.row()));
    if (!zone)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    // Tooltips carry the same text as the cell, so a cut-off value can still be read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return QString::number(index.row() + 1);
    case 1:
        return DisplayText(zone->component_name);
    case 2:
        return QString::number(zone->AreaCount());
    case 3:
        return DisplayText(zone->examine_date);
    default:
        return {};
    }
}

QVariant ZoneListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 4)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kTitles[section]);
}

} // namespace rebound
