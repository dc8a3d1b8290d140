#include "LexoFeatures/Practice/PracticeItemListModel.h"

namespace lexo {

PracticeItemListModel::PracticeItemListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QList<PracticeItemListModel::Row> PracticeItemListModel::rowsFor(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const PracticeItem &item : items) {
        const bool archived = lookups.isArchived(item.id);
        Row row { Kind::item, item.id, item.target, archived, !archived && currentID && *currentID == item.id,
            lookups.score(item.id), lookups.isProficient(item.id) };
        (archived ? mastered : active).append(row);
    }
    QList<Row> rows;
    rows.reserve(mastered.size() + active.size() + 2);
    if (!mastered.isEmpty()) {
        rows.append(Row { Kind::header, {}, {}, false, false, std::nullopt, false });
        rows.append(mastered);
        rows.append(Row { Kind::divider, {}, {}, false, false, std::nullopt, false });
    }
    rows.append(active);
    return rows;
}

QString PracticeItemListModel::keyOf(const Row &row)
{
    if (row.kind == Kind::header)
        return headerKey;
    if (row.kind == Kind::divider)
        return dividerKey;
    return row.itemID;
}

int PracticeItemListModel::indexOfItem(const QString &id) const
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows.at(row).kind == Kind::item && !m_rows.at(row).archived && m_rows.at(row).itemID == id)
            return row;
    }
    return -1;
}

int PracticeItemListModel::nextItemRow(int from, int step) const
{
    if (step == 0)
        return -1;
    for (int row = from + step; row >= 0 && row < int(m_rows.size()); row += step) {
        if (m_rows.at(row).kind == Kind::item)
            return row;
    }
    return -1;
}

QString PracticeItemListModel::speedHelp(bool archived, const QVariant &wpm, bool proficient)
{
    if (archived)
        return restoreHelp;
    if (!wpm.isValid() || wpm.isNull())
        return QStringLiteral("完整打完一遍会记录速度 · ") + markHelp;
    const QString recent = QStringLiteral("最近 ") + QString::number(wpm.toLongLong()) + QStringLiteral(" WPM · ");
    if (proficient)
        return recent + QStringLiteral("已达熟练 · ") + markHelp;
    return recent + QStringLiteral("达到 ") + QString::number(proficientWPM) + QStringLiteral(" WPM 视为熟练 · ")
        + markHelp;
}

void PracticeItemListModel::setItems(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    applyKeyed(m_rows, rowsFor(items, currentID, lookups), &PracticeItemListModel::keyOf);
}

int PracticeItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PracticeItemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == KindRole)
        return row.kind == Kind::header ? QStringLiteral("header")
            : row.kind == Kind::divider ? QStringLiteral("divider")
                                        : QStringLiteral("item");
    if (role == ItemIDRole || role == Qt::DisplayRole)
        return keyOf(row);
    if (role == TargetRole)
        return row.target;
    if (role == ArchivedRole)
        return row.archived;
    if (role == CurrentRole)
        return row.current;
    if (role == ScoreRole)
        return row.score ? QVariant(*row.score) : QVariant();
    if (role == ProficientRole)
        return row.proficient;
    return {};
}

QHash<int, QByteArray> PracticeItemListModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { ItemIDRole, "itemId" },
        { TargetRole, "target" },
        { ArchivedRole, "archived" },
        { CurrentRole, "current" },
        { ScoreRole, "score" },
        { ProficientRole, "proficient" },
    };
}

} // namespace lexo
