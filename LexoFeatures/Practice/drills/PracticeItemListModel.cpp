/*
 * Builds the rows of a drill's list and answers the roles specific to its items. setItems()
 * computes a complete new list with rowsFor() and lets applyKeyed() bring the held rows to it by
 * key. Scores and flags are read through the lookups at that moment and stored, so later changes
 * show only after another setItems().
 */
#include "LexoFeatures/Practice/drills/PracticeItemListModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"

namespace lexo {

// The base is constructed before m_rows, so its constructor must not read the rows it is handed.
PracticeItemListModel::PracticeItemListModel(QObject *parent)
    : MasteredSectionListModel(
        { "itemId", "archived",
            { { TargetRole, "target" }, { ScoreRole, "score" }, { ProficientRole, "proficient" } } },
        m_rows, parent)
{
}

QList<PracticeItemListModel::Row> PracticeItemListModel::rowsFor(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    QList<Row> mastered;
    QList<Row> active;
    for (const PracticeItem &item : items) {
        const bool archived = lookups.isArchived(item.id);
        // A mastered item is never marked current, even when its id equals currentID.
        Row row { Kind::item, item.id, item.target, archived, !archived && currentID && *currentID == item.id,
            lookups.score(item.id), lookups.isProficient(item.id) };
        (archived ? mastered : active).append(row);
    }
    return sectioned(mastered, active, Row { Kind::header, {}, {}, false, false, std::nullopt, false },
        Row { Kind::divider, {}, {}, false, false, std::nullopt, false });
}

QString PracticeItemListModel::speedHelp(bool archived, const QVariant &wpm, bool proficient)
{
    if (archived)
        return restoreHelp();
    // An undefined value from QML arrives as an invalid variant. This must come before the
    // conversion, which would turn a missing speed into 0.
    if (!wpm.isValid() || wpm.isNull())
        return LexoTexts::formatted(QStringLiteral("practice.list.speedNone"), { markHelp() });
    const QString speed = QString::number(wpm.toLongLong());
    // The flag is taken as passed, not worked out from wpm. With 42 and false, the text below
    // receives 42 and the threshold 50.
    if (proficient)
        return LexoTexts::formatted(QStringLiteral("practice.list.speedProficient"), { speed, markHelp() });
    return LexoTexts::formatted(
        QStringLiteral("practice.list.speedBelow"), { speed, QString::number(proficientWPM), markHelp() });
}

QString PracticeItemListModel::restoreHelp()
{
    return LexoTexts::string(QStringLiteral("practice.list.restoreHelp"));
}

QString PracticeItemListModel::markHelp()
{
    return LexoTexts::string(QStringLiteral("practice.list.markHelp"));
}

void PracticeItemListModel::setItems(
    const QList<PracticeItem> &items, const std::optional<QString> &currentID, const Lookups &lookups)
{
    applyKeyed(m_rows.list, rowsFor(items, currentID, lookups), &MasteredSectionRows<Row>::keyOf);
}

QVariant PracticeItemListModel::entryData(int row, int role) const
{
    const Row &at = m_rows.list.at(row);
    if (role == TargetRole)
        return at.target;
    // No score becomes an invalid variant, so QML can tell it from a score of 0.
    if (role == ScoreRole)
        return at.score ? QVariant(*at.score) : QVariant();
    if (role == ProficientRole)
        return at.proficient;
    return {};
}

} // namespace lexo
