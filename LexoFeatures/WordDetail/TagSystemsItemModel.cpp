/*
 * Exposes the items of the tag systems sheet to QML as a flat list with one role per field.
 * setItems() has applyKeyed() bring m_items to the new list, matching items by key, and data()
 * answers from that list.
 */
#include "LexoFeatures/WordDetail/TagSystemsItemModel.h"

namespace lexo {

TagSystemsItemModel::TagSystemsItemModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void TagSystemsItemModel::setItems(const QList<TagSystemsSheetItem> &items)
{
    applyKeyed(m_items, items, [](const TagSystemsSheetItem &item) { return item.key; });
}

int TagSystemsItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TagSystemsItemModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or out-of-range indexes before the at() below, which requires a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TagSystemsSheetItem &item = m_items.at(index.row());
    if (role == KeyRole)
        return item.key;
    if (role == LabelRole)
        return item.label;
    // An absent description reads as an empty string, so delegates cannot tell the two apart; the
    // value role does the same.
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
    // Delegates bind to these names; the enabled flag is read as isOn.
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DescriptionRole, "description" }, { EnabledRole, "isOn" },
        { HitRole, "hit" }, { ValueRole, "value" } };
}

} // namespace lexo
