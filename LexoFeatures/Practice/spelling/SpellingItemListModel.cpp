/*
 * Picks the tooltip text for a row's button from the item's state; the first matching case
 * decides, with archived ahead of any day count.
 */
#include "LexoFeatures/Practice/spelling/SpellingItemListModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"

namespace lexo {

QString SpellingItemListModel::toggleHelp(bool archived, qint64 cleanDays, bool proficient, bool answerAlwaysVisible)
{
    if (archived)
        return restoreHelp();
    // Must precede the plain test for no days, which would otherwise catch this case too. With no
    // clean days, proficient is not looked at.
    if (cleanDays <= 0 && answerAlwaysVisible)
        return LexoTexts::formatted(QStringLiteral("practice.spelling.daysAnswerShown"), { markHelp() });
    if (cleanDays <= 0)
        return LexoTexts::formatted(QStringLiteral("practice.spelling.daysNone"), { markHelp() });
    const QString days = QString::number(cleanDays);
    if (proficient)
        return LexoTexts::formatted(QStringLiteral("practice.spelling.daysProficient"), { days, markHelp() });
    return LexoTexts::formatted(
        QStringLiteral("practice.spelling.daysBelow"), { days, QString::number(proficientDays), markHelp() });
}

} // namespace lexo
