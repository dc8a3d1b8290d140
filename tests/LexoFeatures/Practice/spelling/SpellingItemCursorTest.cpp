/*
 * Checks a cursor over the items of a spelling drill. The set of mastered IDs is passed to each
 * query instead of being put into the cursor, so one cursor can answer for different sets while
 * its items and index stay as they are. The tests cover stepping and counting round mastered
 * items, lookup by ID, and what the setters report.
 */
#include "LexoFeatures/Practice/spelling/SpellingItemCursor.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace lexo {
namespace {

SpellingItemCursor spellingCursor(const QStringList &ids, qint64 index)
{
    QList<PracticeItem> items;
    for (const QString &id : ids)
        items.append(PracticeItem { id, id.toUpper(), std::nullopt, QStringLiteral("WORD"), std::nullopt });
    SpellingItemCursor cursor;
    cursor.setItems(items);
    cursor.setIndex(index);
    return cursor;
}

QStringList spellingIDs(const QList<PracticeItem> &items)
{
    QStringList ids;
    for (const PracticeItem &item : items)
        ids.append(item.id);
    return ids;
}

TEST(SpellingItemCursorTest, MasteredItemsKeepTheirPlaceButAreSkippedAndCountedOut)
{
    const QStringList items { "a", "b", "c", "d" };
    // Position counts the unmastered items before the index: at 3 with a mastered, these are b and
    // c, so 2. Next looks from the following place and wraps, here past a to 1, and may come back
    // to the item itself. An index of 9 over four items wraps too: next is 10 % 4 = 2, and
    // upcoming starts at 9 % 4 = 1. With all mastered firstAvailable is still 0, so that value
    // alone does not prove an item is free.
    const struct {
        const char *name;
        qint64 index;
        QSet<QString> mastered;
        const char *current; // empty: none
        std::optional<qint64> next;
        qint64 firstAvailable;
        qint64 active;
        qint64 position;
        QStringList upcoming;
    } cases[] = {
        { "none mastered", 1, {}, "b", 2, 0, 4, 1, { "b", "c", "d", "a" } },
        { "next skips a mastered one", 1, { "c" }, "b", 3, 0, 3, 1, { "b", "d", "a" } },
        { "wraps round", 3, { "a" }, "d", 1, 1, 3, 2, { "d", "b", "c" } },
        { "on a mastered item", 2, { "c" }, "", 3, 0, 3, 2, { "d", "a", "b" } },
        { "only itself left", 2, { "a", "b", "d" }, "c", 2, 2, 1, 0, { "c" } },
        { "all mastered", 0, { "a", "b", "c", "d" }, "", std::nullopt, 0, 0, 0, {} },
        { "index past the end", 9, {}, "", 2, 0, 4, 4, { "b", "c", "d", "a" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SpellingItemCursor cursor = spellingCursor(items, c.index);
        const std::optional<PracticeItem> current = cursor.current(c.mastered);
        // A null QString equals an empty one, so a missing item matches the "" in the table.
        EXPECT_EQ(current ? current->id : QString(), QString::fromLatin1(c.current));
        EXPECT_EQ(cursor.next(c.mastered), c.next);
        EXPECT_EQ(cursor.firstAvailable(c.mastered), c.firstAvailable);
        EXPECT_EQ(cursor.activeCount(c.mastered), c.active);
        EXPECT_EQ(cursor.position(c.mastered), c.position);
        EXPECT_EQ(spellingIDs(cursor.upcoming(c.mastered)), c.upcoming);
    }
}

TEST(SpellingItemCursorTest, AvailableIDsKeepTheDrillOrderAndIndexOfFindsAnyItem)
{
    const SpellingItemCursor cursor = spellingCursor({ "x", "y", "z" }, 2);
    EXPECT_EQ(cursor.availableIDs({ QStringLiteral("y") }), (QList<QString> { "x", "z" }));
    EXPECT_EQ(cursor.indexOf(QStringLiteral("y")), 1) << "mastered or not";
    EXPECT_EQ(cursor.indexOf(QStringLiteral("w")), std::nullopt);
    EXPECT_EQ(spellingCursor({}, 0).next({}), std::nullopt);
    EXPECT_EQ(spellingCursor({}, 0).upcoming({}), QList<PracticeItem>());
}

TEST(SpellingItemCursorTest, SettersSayWhetherTheValueChanged)
{
    SpellingItemCursor cursor = spellingCursor({ "a" }, 0);
    EXPECT_FALSE(cursor.setIndex(0));
    // Index 1 lies past the one item and still counts as a change: the result tells whether the
    // value differs, not whether it is in range.
    EXPECT_TRUE(cursor.setIndex(1));
    EXPECT_FALSE(cursor.setItems(cursor.items()));
    EXPECT_TRUE(cursor.setItems({}));
}

} // namespace
} // namespace lexo
