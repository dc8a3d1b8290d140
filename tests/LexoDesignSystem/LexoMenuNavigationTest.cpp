/*
 * Checks the rules that decide which menu item is highlighted next, using plain variant data and
 * no menu on screen. Sections are flattened into one list of item titles, and a highlight is a
 * title in that list, so a step crosses section borders, wraps at both ends and cannot tell equal
 * titles apart. The static functions work on C++ types, and the object's methods take the variants
 * QML passes; both forms are tested against the same rules.
 */
#include "LexoDesignSystem/containers/LexoMenuNavigation.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Builds a section in the map form QML hands over. The title key is left out when there is no
// title, which keeps a missing title distinct from an empty one.
QVariantMap section(const std::optional<QString> &title, const QStringList &items)
{
    QVariantMap map;
    if (title)
        map.insert(QStringLiteral("title"), *title);
    QVariantList list;
    for (const QString &item : items)
        list.append(QVariantMap { { QStringLiteral("title"), item } });
    map.insert(QStringLiteral("items"), list);
    return map;
}

TEST(LexoMenuNavigation, ArrowSequencesMoveTheHighlight)
{
    // The empty section in the middle has nothing to highlight, so a step from "Paste" must land
    // on "Rename" directly.
    const QVariantList twoSections {
        section(QStringLiteral("编辑"), { QStringLiteral("Copy"), QStringLiteral("Paste") }),
        section(std::nullopt, {}),
        section(std::nullopt, { QStringLiteral("Rename"), QStringLiteral("Delete") }),
    };
    // The highlight is looked up by title and the first match wins. Down from "Same" therefore
    // gives "Other" even if the last row was meant, and up from it wraps to the last row, which is
    // called "Same" again.
    const QVariantList duplicates { section(
        std::nullopt, { QStringLiteral("Same"), QStringLiteral("Other"), QStringLiteral("Same") }) };
    const QVariantList empty { section(QStringLiteral("空"), {}) };

    struct Case {
        const char *name;
        QVariantList sections;
        // Where a sequence begins. A title that no longer exists counts as no highlight: down then
        // gives the first item and up the last.
        std::optional<QString> start;
        QList<int> steps;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "no sections, down", {}, std::nullopt, { +1 }, std::nullopt },
        { "empty sections, up", empty, std::nullopt, { -1 }, std::nullopt },
        { "empty sections clear a stale highlight", empty, QStringLiteral("Copy"), { +1 }, std::nullopt },
        { "first down", twoSections, std::nullopt, { +1 }, QStringLiteral("Copy") },
        { "first up", twoSections, std::nullopt, { -1 }, QStringLiteral("Delete") },
        { "down crosses sections", twoSections, QStringLiteral("Paste"), { +1 }, QStringLiteral("Rename") },
        { "up crosses sections", twoSections, QStringLiteral("Rename"), { -1 }, QStringLiteral("Paste") },
        { "down wraps", twoSections, QStringLiteral("Delete"), { +1 }, QStringLiteral("Copy") },
        { "up wraps", twoSections, QStringLiteral("Copy"), { -1 }, QStringLiteral("Delete") },
        { "a full lap returns", twoSections, QStringLiteral("Paste"), { +1, +1, +1, +1 }, QStringLiteral("Paste") },
        { "vanished highlight, down", twoSections, QStringLiteral("Gone"), { +1 }, QStringLiteral("Copy") },
        { "vanished highlight, up", twoSections, QStringLiteral("Gone"), { -1 }, QStringLiteral("Delete") },
        { "equal titles restart from the first", duplicates, QStringLiteral("Same"), { +1 }, QStringLiteral("Other") },
        { "up from the first of equal titles", duplicates, QStringLiteral("Same"), { -1 }, QStringLiteral("Same") },
    };
    for (const Case &c : cases) {
        std::optional<QString> highlight = c.start;
        // Each result is the start of the next step, so four steps down through four items end
        // where they began.
        for (const int step : c.steps)
            highlight
                = LexoMenuNavigation::nextHighlightID(LexoMenuNavigation::itemTitles(c.sections), highlight, step);
        EXPECT_EQ(highlight, c.expected) << c.name;
    }
}

TEST(LexoMenuNavigation, QmlFormsUseNullForNoHighlight)
{
    LexoMenuNavigation navigation;
    const QVariantList sections { section(std::nullopt, { QStringLiteral("A"), QStringLiteral("B") }) };

    // An invalid variant and one that holds a null pointer both mean that nothing is highlighted.
    EXPECT_EQ(navigation.next(sections, QVariant(), +1), QVariant(QStringLiteral("A")));
    EXPECT_EQ(navigation.next(sections, QVariant::fromValue(nullptr), -1), QVariant(QStringLiteral("B")));
    EXPECT_TRUE(navigation.next({}, QStringLiteral("A"), +1).isNull());
    EXPECT_EQ(navigation.indexOf(sections, QStringLiteral("B")), 1);
    // No highlight and an unknown title both give -1, which cannot be mistaken for a row, as rows
    // count from 0.
    EXPECT_EQ(navigation.indexOf(sections, QVariant()), -1);
    EXPECT_EQ(navigation.indexOf(sections, QStringLiteral("C")), -1);
}

TEST(LexoMenuNavigation, SectionIdIsTheTitleElseTheItemTitlesJoined)
{
    struct Case {
        std::optional<QString> title;
        QStringList items;
        QString id;
    };
    const Case cases[] = {
        { std::nullopt, { QStringLiteral("Rename"), QStringLiteral("Delete") }, QStringLiteral("Rename|Delete") },
        { std::nullopt, {}, QString() },
        { QStringLiteral("帮助"), { QStringLiteral("Rename") }, QStringLiteral("帮助") },
        { QString(), { QStringLiteral("Rename") }, QString() }, // a present empty title is still the title
    };
    LexoMenuNavigation navigation;
    for (const Case &c : cases) {
        // The same case goes through both forms: title and titles passed directly, and the section
        // map from which sectionKey has to draw them.
        EXPECT_EQ(LexoMenuNavigation::sectionID(c.title, c.items), c.id) << c.id.toStdString();
        EXPECT_EQ(navigation.sectionKey(section(c.title, c.items)), c.id) << c.id.toStdString();
    }
}

} // namespace
} // namespace lexo
