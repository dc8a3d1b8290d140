/*
 * Tests how practice items become list rows: rowsFor puts mastered items between a header and a
 * divider and the active ones after them, asking the lookups for each item's mastery, speed and
 * proficiency. A live model takes the same inputs through setItems; its rows are read back by
 * role, and its index and keyboard queries are checked against the resulting layout. The two
 * rowShapes helpers reduce both forms to short strings, so that one expectation compares a whole
 * layout.
 */
#include "LexoFeatures/Practice/drills/PracticeItemListModel.h"

#include <QAbstractItemModelTester>
#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using ItemRows = QList<PracticeItemListModel::Row>;
using ItemKind = PracticeItemListModel::Kind;

PracticeItem listItem(const QString &id)
{
    return PracticeItem { id, QStringLiteral("text ") + id, std::nullopt, QStringLiteral("WORD"), std::nullopt };
}

QList<PracticeItem> listItems(const QStringList &ids)
{
    QList<PracticeItem> items;
    for (const QString &id : ids)
        items.append(listItem(id));
    return items;
}

// Items mastered by id, speeds by id (none for the others), proficient from 50 on.
PracticeItemListModel::Lookups listLookups(const QSet<QString> &mastered, const QHash<QString, qint64> &speeds)
{
    // The lambdas hold their own copies of the set and the hash, so they outlive the temporaries
    // passed in. An id without a speed gives an empty optional as its speed, but reads as 0 in the
    // proficiency check and so is not proficient.
    return { [mastered](const QString &id) { return mastered.contains(id); },
        [speeds](const QString &id) { return speeds.contains(id) ? std::optional(speeds.value(id)) : std::nullopt; },
        [speeds](const QString &id) { return speeds.value(id) >= 50; } };
}

// "header", "divider", or the item's id, "*" after the current one's.
QStringList rowShapes(const ItemRows &rows)
{
    QStringList shapes;
    for (const PracticeItemListModel::Row &row : rows)
        shapes.append(row.kind == ItemKind::header ? QStringLiteral("header")
                : row.kind == ItemKind::divider    ? QStringLiteral("divider")
                                                   : row.itemID + (row.current ? QStringLiteral("*") : QString()));
    return shapes;
}

// The same of the list's rows, read by role as its delegates read them.
QStringList rowShapes(const PracticeItemListModel &model)
{
    QStringList shapes;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // The role hands the kind over as an integer in a QVariant, so it is cast back before it
        // can be compared.
        const auto kind = ItemKind(model.data(index, PracticeItemListModel::KindRole).toInt());
        const bool current = model.data(index, PracticeItemListModel::CurrentRole).toBool();
        shapes.append(kind == ItemKind::header ? QStringLiteral("header")
                : kind == ItemKind::divider    ? QStringLiteral("divider")
                                               : model.data(index, PracticeItemListModel::ItemIDRole).toString()
                    + (current ? QStringLiteral("*") : QString()));
    }
    return shapes;
}

TEST(PracticeItemListModelTest, MasteredItemsComeFirstUnderTheirTitleEachPartInItemOrder)
{
    struct Case {
        const char *name;
        QStringList mastered;
        std::optional<QString> current;
        QStringList shapes;
    };
    // Item order decides inside both parts: with d and b mastered, b still comes before d. The
    // header and divider come as a pair, so with all four mastered the divider closes the list
    // although nothing follows it.
    const QList<Case> cases {
        { "none mastered: no title, no divider", {}, QStringLiteral("b"), { "a", "b*", "c", "d" } },
        { "mastered in item order, then the active", { "d", "b" }, QStringLiteral("c"),
            { "header", "b", "d", "divider", "a", "c*" } },
        { "all mastered: the mastered part alone", { "a", "b", "c", "d" }, QStringLiteral("a"),
            { "header", "a", "b", "c", "d", "divider" } },
        { "a mastered current item is not highlighted", { "a" }, QStringLiteral("a"),
            { "header", "a", "divider", "b", "c", "d" } },
        { "no current item", {}, std::nullopt, { "a", "b", "c", "d" } },
    };
    for (const Case &c : cases) {
        // The set forgets the order in which the case names its mastered ids, which leaves the
        // item order as the only one rowsFor can follow.
        const QSet<QString> mastered(c.mastered.cbegin(), c.mastered.cend());
        const ItemRows rows
            = PracticeItemListModel::rowsFor(listItems({ "a", "b", "c", "d" }), c.current, listLookups(mastered, {}));
        EXPECT_EQ(rowShapes(rows), c.shapes) << c.name;
    }
}

TEST(PracticeItemListModelTest, RowsCarryTheBestRecentSpeedAndProficiency)
{
    // 49 and 50 lie on either side of the lookup's limit, so a is not proficient and b is. c has
    // no speed, and its score must stay empty rather than become 0.
    const ItemRows rows = PracticeItemListModel::rowsFor(listItems({ "a", "b", "c" }), std::nullopt,
        listLookups({}, { { QStringLiteral("a"), 49 }, { QStringLiteral("b"), 50 } }));
    // The rows are indexed up to 2 below, which would be out of range in a shorter list, so a
    // wrong size ends the test here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].score, 49);
    EXPECT_FALSE(rows[0].proficient);
    EXPECT_EQ(rows[1].score, 50);
    EXPECT_TRUE(rows[1].proficient);
    EXPECT_EQ(rows[2].score, std::nullopt);
    EXPECT_EQ(rows[2].target, QStringLiteral("text c"));
}

TEST(PracticeItemListModelTest, TheRingsTooltipTellsTheSpeedAgainstFifty)
{
    const QString mark = QStringLiteral("点击标记已掌握（三种练习都不再出现）");
    struct Case {
        bool archived;
        QVariant wpm;
        bool proficient;
        QString help;
    };
    // An archived item gets the restore text with or without a speed. For the others an invalid
    // variant means that no speed is known yet. 1234 must show as plain digits, without a grouping
    // separator.
    const QList<Case> cases {
        { true, QVariant(72), true, QStringLiteral("恢复（重新加入练习）") },
        { true, QVariant(), false, QStringLiteral("恢复（重新加入练习）") },
        { false, QVariant(), false, QStringLiteral("完整打完一遍会记录速度 · ") + mark },
        { false, QVariant(qint64(1234)), true, QStringLiteral("最近 1234 WPM · 已达熟练 · ") + mark },
        { false, QVariant(49), false, QStringLiteral("最近 49 WPM · 达到 50 WPM 视为熟练 · ") + mark },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PracticeItemListModel::speedHelp(c.archived, c.wpm, c.proficient), c.help)
            << c.wpm.toString().toStdString();
}

TEST(PracticeItemListModelTest, MasteringAnItemMovesItsRowAndTheSectionComesAndGoes)
{
    PracticeItemListModel model;
    // Attached before the first setItems, the tester follows each later change and aborts on row
    // signals that do not match the model's content. The updates below thus also check how the
    // model announces inserted, moved and removed rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<PracticeItem> items = listItems({ "a", "b", "c" });
    model.setItems(items, QStringLiteral("b"), listLookups({}, {}));
    EXPECT_EQ(rowShapes(model), (QStringList { "a", "b*", "c" }));
    EXPECT_EQ(model.indexOfItem(QStringLiteral("b")), 1);

    // Mastering b and moving on to c turns a, b*, c into header, b, divider, a, c*. The section's
    // rows push c from row 2 to row 4.
    model.setItems(items, QStringLiteral("c"), listLookups({ QStringLiteral("b") }, {}));
    EXPECT_EQ(rowShapes(model), (QStringList { "header", "b", "divider", "a", "c*" }));
    EXPECT_EQ(model.indexOfItem(QStringLiteral("c")), 4);
    EXPECT_EQ(model.indexOfItem(QStringLiteral("b")), -1) << "a mastered row is no place to centre on";
    EXPECT_EQ(model.data(model.index(1), PracticeItemListModel::ArchivedRole), true);
    // Row 3 is a, which has no speed: the role gives an invalid variant, so a delegate can tell
    // "none" from 0.
    EXPECT_FALSE(model.data(model.index(3), PracticeItemListModel::ScoreRole).isValid());

    // With b active again the header and divider both go, b returns to its place between a and c,
    // and the new speed of a arrives in the same update.
    model.setItems(items, QStringLiteral("c"), listLookups({}, { { QStringLiteral("a"), 30 } }));
    EXPECT_EQ(rowShapes(model), (QStringList { "a", "b", "c*" }));
    EXPECT_EQ(model.data(model.index(0), PracticeItemListModel::ScoreRole), QVariant(qint64(30)));
    EXPECT_EQ(model.count(), 3);
}

TEST(PracticeItemListModelTest, TheKeyboardStepsFromItemRowToItemRowPastTheCaptionAndTheDivider)
{
    PracticeItemListModel model;
    model.setItems(listItems({ "a", "b", "c" }), QStringLiteral("c"), listLookups({ QStringLiteral("b") }, {}));
    // The row numbers below rest on this layout: 0 header, 1 b, 2 divider, 3 a, 4 c.
    ASSERT_EQ(rowShapes(model), (QStringList { "header", "b", "divider", "a", "c*" }));
    struct Case {
        int from;
        int step;
        int next;
    };
    // As a start, -1 means no row; as a result, it means there is no item row that way. 5 is one
    // past the end, so a step up from there enters at the last item, row 4. A step of 0 leads
    // nowhere, even from an item row.
    const Case cases[] = {
        { -1, 1, 1 }, // from nowhere down: the first item, past the caption
        { 1, 1, 3 }, // past the divider
        { 3, -1, 1 },
        { 1, -1, -1 }, // the caption is no stop
        { 4, 1, -1 },
        { 5, -1, 4 },
        { 1, 0, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model.nextItemRow(c.from, c.step), c.next) << c.from << " " << c.step;

    PracticeItemListModel empty;
    // Without rows the search for a first item must end at once with -1.
    EXPECT_EQ(empty.nextItemRow(-1, 1), -1);
}

} // namespace
} // namespace lexo
