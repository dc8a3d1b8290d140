/*
 * Checks LibrarySelection as a value: each operation returns a new selection, which the tests
 * chain or assign back. A selection holds the chosen ids, the anchor a range grows from, and
 * whether selection mode is on.
 */
#include "LexoFeatures/Library/LibrarySelection.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The order of the rows as shown; a range is cut from it, since the set of ids has no order.
const QStringList selectionOrder = { "a", "b", "c", "d" };

TEST(LibrarySelection, ShiftSelectionGrowsFromTheAnchorAndNeverDeselects)
{
    struct Case {
        const char *name;
        std::optional<QString> anchorToggle;
        QStringList before;
        QString extendTo;
        QSet<QString> expected;
        std::optional<QString> anchor;
    };
    // In the fourth case "a" and then "c" are toggled, leaving the anchor on "c"; extending to "d"
    // adds c to d and keeps "a". In the last, "zz" is not in the order, so no range exists: "b" is
    // toggled on and becomes the anchor.
    const QList<Case> cases = {
        { "no anchor: toggles and anchors", std::nullopt, {}, "c", { "c" }, QStringLiteral("c") },
        { "downwards", QStringLiteral("a"), {}, "c", { "a", "b", "c" }, QStringLiteral("a") },
        { "upwards", QStringLiteral("d"), {}, "b", { "b", "c", "d" }, QStringLiteral("d") },
        { "keeps words outside the range", QStringLiteral("c"), { "a" }, "d", { "a", "c", "d" }, QStringLiteral("c") },
        { "anchor not shown: toggles", QStringLiteral("zz"), {}, "b", { "zz", "b" }, QStringLiteral("b") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySelection selection = LibrarySelection {}.entered(std::nullopt);
        for (const QString &id : c.before)
            selection = selection.toggled(id);
        // Toggled last, because the latest toggle sets the anchor.
        if (c.anchorToggle)
            selection = selection.toggled(*c.anchorToggle);
        else
            selection = selection.cleared();
        selection = selection.extended(c.extendTo, selectionOrder);
        EXPECT_EQ(selection.ids(), c.expected);
        EXPECT_EQ(selection.anchor(), c.anchor);
    }
}

TEST(LibrarySelection, SelectAllAndClearKeepSelectionMode)
{
    LibrarySelection selection = LibrarySelection {}.entered(QStringLiteral("b")).withAll(selectionOrder);
    EXPECT_EQ(selection.ids(), (QSet<QString> { "a", "b", "c", "d" }));
    EXPECT_EQ(selection.anchor(), QStringLiteral("b"));
    selection = selection.cleared();
    EXPECT_TRUE(selection.isSelecting());
    EXPECT_TRUE(selection.ids().isEmpty());
    EXPECT_FALSE(selection.anchor());
}

TEST(LibrarySelection, TheListMarksTheSelectionOnlyInSelectionMode)
{
    // A selection kept for a rollback (mode off) is hidden, and shows again with the mode.
    const LibrarySelection kept = LibrarySelection {}.entered(QStringLiteral("b")).toggled(QStringLiteral("d"));
    EXPECT_EQ(kept.shownIDs(), (QSet<QString> { "b", "d" }));
    EXPECT_TRUE(kept.withSelecting(false).shownIDs().isEmpty());
    EXPECT_EQ(kept.withSelecting(false).ids(), (QSet<QString> { "b", "d" }));
    EXPECT_EQ(kept.withSelecting(false).withSelecting(true), kept);
    // Sorted, because a QSet iterates in no fixed order.
    EXPECT_EQ(kept.sortedIDs(), (QStringList { "b", "d" }));
}

} // namespace
} // namespace lexo::test
