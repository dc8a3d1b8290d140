/*
 * Words the tooltip of an item row's toggle, testing the archived state first, then a missing
 * clean-day record, then proficiency.
 */
#include "LexoFeatures/Practice/SpellingItemListModel.h"

namespace lexo {

QString SpellingItemListModel::toggleHelp(bool archived, qint64 cleanDays, bool proficient, bool answerAlwaysVisible)
{
    if (archived)
        return restoreHelp;
    if (cleanDays <= 0 && answerAlwaysVisible)
        return QStringLiteral("当前阵容显示了英文原词 · 这样拼对不计入熟练（换「提示」或「纯听写」阵容再练）· ")
            + markHelp;
    if (cleanDays <= 0)
        return QStringLiteral("还没有记录 · 不看答案、第一次就拼对才计一天 · ") + markHelp;
    const QString days = QStringLiteral("已在 ") + QString::number(cleanDays) + QStringLiteral(" 天首次就拼对 · ");
    if (proficient)
        return days + QStringLiteral("已达熟练 · ") + markHelp;
    // With one clean day, the prefix says 1 and this part names proficientDays, 3, as the goal.
    return days + QStringLiteral("满 ") + QString::number(proficientDays) + QStringLiteral(" 天视为熟练 · ") + markHelp;
}

} // namespace lexo
