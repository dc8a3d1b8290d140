/*
 * Shows the timeline to QML as a flat list: setItems lets the keyed base class match old and new
 * rows by turn id, and views read the result through rowCount and data.
 */
#include "LexoFeatures/Capture/CaptureTimelineModel.h"

#include <QHash>

namespace lexo {

CaptureTimelineModel::CaptureTimelineModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void CaptureTimelineModel::setItems(const QList<CaptureTimelineItem> &items)
{
    applyKeyed(m_items, items, [](const CaptureTimelineItem &item) { return item.id; });
}

int CaptureTimelineModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CaptureTimelineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CaptureTimelineItem &item = m_items.at(index.row());
    if (role == TurnRole)
        return QVariant::fromValue(CaptureTurnItem(item));
    if (role == IdRole)
        return item.id;
    if (role == Qt::DisplayRole)
        return item.word;
    return {};
}

QHash<int, QByteArray> CaptureTimelineModel::roleNames() const
{
    return {
        { TurnRole, "turn" },
        { IdRole, "turnId" },
    };
}

} // namespace lexo
