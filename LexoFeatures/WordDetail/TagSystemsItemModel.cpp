#include "LexoFeatures/WordDetail/TagSystemsItemModel.h"

#include <QSet>

namespace lexo {

TagSystemsItemModel::TagSystemsItemModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TagSystemsItemModel::setItems(const QList<TagSystemsSheetItem> &items)
{
    if (items == m_items)
        return;
    const int countBefore = count();

    QSet<QString> wanted;
    for (const TagSystemsSheetItem &item : items)
        wanted.insert(item.key);
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (wanted.contains(m_items.at(row).key))
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }

    for (int target = 0; target < int(items.size()); ++target) {
        const TagSystemsSheetItem &item = items.at(target);
        int source = -1;
        for (int row = target; row < int(m_items.size()); ++row) {
            if (m_items.at(row).key == item.key) {
                source = row;
                break;
            }
        }
        if (source < 0) {
            beginInsertRows({}, target, target);
            m_items.insert(target, item);
            endInsertRows();
            continue;
        }
        if (source != target) {
            beginMoveRows({}, source, source, {}, target);
            m_items.move(source, target);
            endMoveRows();
        }
        if (!(m_items.at(target) == item)) {
            m_items[target] = item;
            Q_EMIT dataChanged(index(target), index(target));
        }
    }
    if (m_items.size() > items.size()) {
        beginRemoveRows({}, int(items.size()), int(m_items.size()) - 1);
        m_items.resize(items.size());
        endRemoveRows();
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}

int TagSystemsItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TagSystemsItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TagSystemsSheetItem &item = m_items.at(index.row());
    if (role == KeyRole)
        return item.key;
    if (role == LabelRole)
        return item.label;
    if (role == DescriptionRole)
        return item.description.value_or(QString());
    if (role == EnabledRole)
        return item.enabled;
    if (role == HitRole)
        return item.hit;
    if (role == ValueRole)
        return item.value.value_or(QString());
    return {};
}

QHash<int, QByteArray> TagSystemsItemModel::roleNames() const
{
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DescriptionRole, "description" }, { EnabledRole, "isOn" },
        { HitRole, "hit" }, { ValueRole, "value" } };
}

} // namespace lexo
