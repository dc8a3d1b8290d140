/*
 * Picks an avatar's initial: trims both ends by index, then cuts the first grapheme, so a letter
 * with combining accents stays whole.
 */
#include "LexoDesignSystem/graphics/LexoAvatarPlaceholder.h"

#include <QTextBoundaryFinder>

namespace lexo {

namespace {
bool isTrimmed(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
} // namespace

QString LexoAvatarPlaceholder::initial(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    if (start == end)
        return {};
    const QString trimmed = text.mid(start, end - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype next = finder.toNextBoundary();
    // Upper-casing follows the cut and can lengthen the result: "ß" gives "SS".
    return trimmed.left(next > 0 ? next : trimmed.size()).toUpper();
}

} // namespace lexo
