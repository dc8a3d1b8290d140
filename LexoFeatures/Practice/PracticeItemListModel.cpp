/*
 * Builds the rows of a drill's item list, asking the drill's lookups about each item and sorting
 * it into the mastered or the active part. setItems makes a complete new list and applyKeyed
 * carries m_rows over to it by key; sectionAt and entryData read from m_rows. speedHelp stands
 * apart and works from its arguments only.
 */
#include "LexoFeatures/Practice/PracticeItemListModel.h"

namespace lexo {

PracticeItemListModel::PracticeItemListModel(QObject *parent)
    : MasteredSectionListModel({ QStringLiteral("item"), "itemId", "archived" }, parent)
{
}

QList<PracticeItemListModel::Row> PracticeItemListModel::rowsFor(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const PracticeItem &item : items) {
        const bool archived = lookups.isArchived(item.id);
        // An archived item is not current even if its id is currentID, but its score and
        // proficiency are still looked up. The three lookups must all be set, since calling an
        // empty std::function throws.
        Row row { Kind::item, item.id, item.target, archived, !archived && currentID && *currentID == item.id,
            lookups.score(item.id), lookups.isProficient(item.id) };
        (archived ? mastered : active).append(row);
    }
    return sectioned(mastered, active, Row { Kind::header, {}, {}, false, false, std::nullopt, false },
        Row { Kind::divider, {}, {}, false, false, std::nullopt, false });
}

QString PracticeItemListModel::keyOf(const Row &row)
{
    return sectionKey(row.kind, row.itemID);
}

QString PracticeItemListModel::speedHelp(bool archived, const QVariant &wpm, bool proficient)
{
    if (archived)
        return restoreHelp;
    // No speed yet: undefined from QML arrives as an invalid QVariant, null as a null one.
    if (!wpm.isValid() || wpm.isNull())
        return QStringLiteral("完整打完一遍会记录速度 · ") + markHelp;
    // `proficient` is taken from the caller and not worked out from `wpm`. A speed of 42 that is
    // not proficient gives "最近 42 WPM · 达到 50 WPM 视为熟练 · " followed by markHelp.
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

MasteredSectionListModel::Section PracticeItemListModel::sectionAt(int row) const
{
    const Row &at = m_rows.at(row);
    return { at.kind, at.itemID, at.archived, at.current };
}

QVariant PracticeItemListModel::entryData(int row, int role) const
{
    const Row &at = m_rows.at(row);
    if (role == TargetRole)
        return at.target;
    // A missing score becomes undefined in QML, which keeps it distinct from a score of 0.
    if (role == ScoreRole)
        return at.score ? QVariant(*at.score) : QVariant();
    if (role == ProficientRole)
        return at.proficient;
    return {};
}

QHash<int, QByteArray> PracticeItemListModel::entryRoleNames() const
{
    return { { TargetRole, "target" }, { ScoreRole, "score" }, { ProficientRole, "proficient" } };
}

} // namespace lexo
