/*
 * Keeps the section maps behind a list model. setRows() converts the incoming variants to maps,
 * stops if nothing differs, and otherwise has applyKeyed() bring m_rows to the new list by section
 * key; rows() and data() both read that list.
 */
#include "LexoFeatures/WordDetail/DetailSectionListModel.h"

#include <QString>

namespace lexo {

QVariantList DetailSectionListModel::rows() const
{
    QVariantList rows;
    rows.reserve(m_rows.size());
    for (const QVariantMap &row : m_rows)
        rows.append(row);
    return rows;
}

void DetailSectionListModel::setRows(const QVariantList &rows)
{
    QList<QVariantMap> target;
    target.reserve(rows.size());
    // An entry that is not a map becomes an empty map, whose key is the empty string.
    for (const QVariant &row : rows)
        target.append(row.toMap());
    if (target == m_rows)
        return;
    applyKeyed(m_rows, target, [](const QVariantMap &row) { return row.value(QStringLiteral("key")).toString(); });
    // Emitted after the update, so a handler that reads rows() gets the new list.
    Q_EMIT rowsChanged();
}

int DetailSectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DetailSectionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RowRole)
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> DetailSectionListModel::roleNames() const
{
    return { { RowRole, QByteArrayLiteral("row") } };
}

} // namespace lexo
