/*
 * Flattens the nested menu sections into one list of titles and does the highlight arithmetic on
 * that list. The QML-facing methods convert variants to optional strings, call the static
 * functions and convert the result back, so the rules live in one place and no state is kept
 * between calls.
 */
#include "LexoDesignSystem/containers/LexoMenuNavigation.h"

#include <QVariantMap>

namespace lexo {

namespace {
std::optional<QString> optionalString(const QVariant &value)
{
    // Only a real string counts: a number is treated as no value rather than converted to text.
    if (!value.isValid() || value.isNull() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QStringList titlesOf(const QVariantList &items)
{
    QStringList titles;
    titles.reserve(items.size());
    // An item without a title still adds an empty string, so positions in the list match positions
    // in the menu.
    for (const QVariant &item : items)
        titles.append(item.toMap().value(QStringLiteral("title")).toString());
    return titles;
}
} // namespace

QStringList LexoMenuNavigation::itemTitles(const QVariantList &sections)
{
    QStringList titles;
    for (const QVariant &section : sections)
        titles.append(titlesOf(section.toMap().value(QStringLiteral("items")).toList()));
    return titles;
}

std::optional<QString> LexoMenuNavigation::nextHighlightID(
    const QStringList &titles, const std::optional<QString> &highlighted, int step)
{
    const qsizetype n = titles.size();
    if (n == 0)
        return std::nullopt;
    const qsizetype i = highlightedIndex(titles, highlighted);
    if (i < 0)
        return step >= 0 ? titles.first() : titles.last();
    // The second modulo is needed because C++ keeps the sign of a negative remainder: with 3
    // titles, index 0 and step -1, the remainder is -1, adding 3 gives 2, and the last title is
    // chosen.
    return titles.at(((i + step) % n + n) % n);
}

qsizetype LexoMenuNavigation::highlightedIndex(const QStringList &titles, const std::optional<QString> &highlighted)
{
    return highlighted ? titles.indexOf(*highlighted) : -1;
}

QString LexoMenuNavigation::sectionID(const std::optional<QString> &title, const QStringList &itemTitles)
{
    // The joined form depends on the items, so an untitled section's identity changes when its
    // item titles do.
    return title ? *title : itemTitles.join(QLatin1Char('|'));
}

QVariant LexoMenuNavigation::next(const QVariantList &sections, const QVariant &highlighted, int step) const
{
    const auto result = nextHighlightID(itemTitles(sections), optionalString(highlighted), step);
    // A variant holding nullptr reaches QML as null, whereas an empty QVariant would arrive as
    // undefined.
    return result ? QVariant(*result) : QVariant::fromValue(nullptr);
}

int LexoMenuNavigation::indexOf(const QVariantList &sections, const QVariant &highlighted) const
{
    return static_cast<int>(highlightedIndex(itemTitles(sections), optionalString(highlighted)));
}

QString LexoMenuNavigation::sectionKey(const QVariant &section) const
{
    const QVariantMap map = section.toMap();
    return sectionID(
        optionalString(map.value(QStringLiteral("title"))), titlesOf(map.value(QStringLiteral("items")).toList()));
}

} // namespace lexo
