#include "LexoFeatures/Practice/SpellingItemListModel.h"

namespace lexo {

SpellingItemListModel::SpellingItemListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QList<SpellingItemListModel::Row> SpellingItemListModel::rowsFor(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const PracticeItem &item : items) {
        const bool archived = lookups.isArchived(item.id);
        Row row { Kind::item, item.id, item.target, archived, !archived && currentID && *currentID == item.id,
            lookups.cleanDays(item.id), lookups.isProficient(item.id) };
        (archived ? mastered : active).append(row);
    }
    QList<Row> rows;
    rows.reserve(mastered.size() + active.size() + 2);
    if (!mastered.isEmpty()) {
        rows.append(Row { Kind::header, {}, {}, false, false, 0, false });
        rows.append(mastered);
        rows.append(Row { Kind::divider, {}, {}, false, false, 0, false });
    }
    rows.append(active);
    return rows;
}

QString SpellingItemListModel::keyOf(const Row &row)
{
    if (row.kind == Kind::header)
        return headerKey;
    if (row.kind == Kind::divider)
        return dividerKey;
    return row.itemID;
}

int SpellingItemListModel::indexOfItem(const QString &id) const
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows.at(row).kind == Kind::item && !m_rows.at(row).archived && m_rows.at(row).itemID == id)
            return row;
    }
    return -1;
}

QString SpellingItemListModel::toggleHelp(bool archived, qint64 cleanDays, bool proficient, bool answerAlwaysVisible)
{
    static const QString markHelp = QStringLiteral("点击标记已掌握（三种练习都不再出现）");
    if (archived)
        return QStringLiteral("恢复（重新加入练习）");
    if (cleanDays <= 0 && answerAlwaysVisible)
        return QStringLiteral("当前阵容显示了英文原词 · 这样拼对不计入熟练（换「提示」或「纯听写」阵容再练）· ")
            + markHelp;
    if (cleanDays <= 0)
        return QStringLiteral("还没有记录 · 不看答案、第一次就拼对才计一天 · ") + markHelp;
    const QString days = QStringLiteral("已在 ") + QString::number(cleanDays) + QStringLiteral(" 天首次就拼对 · ");
    if (proficient)
        return days + QStringLiteral("已达熟练 · ") + markHelp;
    return days + QStringLiteral("满 ") + QString::number(proficientDays) + QStringLiteral(" 天视为熟练 · ") + markHelp;
}

void SpellingItemListModel::setItems(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    applyKeyed(m_rows, rowsFor(items, currentID, lookups), &SpellingItemListModel::keyOf);
}

int SpellingItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SpellingItemListModel::data(const QModelIndex &index, int role) const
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
    if (role == CleanDaysRole)
        return row.cleanDays;
    if (role == ProficientRole)
        return row.proficient;
    return {};
}

QHash<int, QByteArray> SpellingItemListModel::roleNames() const
{
    return {
        { KindRole, "kind" },
        { ItemIDRole, "itemId" },
        { TargetRole, "target" },
        { ArchivedRole, "archived" },
        { CurrentRole, "current" },
        { CleanDaysRole, "cleanDays" },
        { ProficientRole, "proficient" },
    };
}

} // namespace lexo
