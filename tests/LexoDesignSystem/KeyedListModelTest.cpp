/*
 * Tests that a KeyedListModel turns one list into another through fine-grained row signals instead
 * of a reset, so views and persistent indexes keep their place. KeyedRowsModel is a minimal
 * subclass that hands its stored rows, the target rows and a key function to applyKeyed. The tests
 * call setRows, then compare the signals caught by spies and the rows left behind. Meanwhile the
 * fixture's QAbstractItemModelTester watches the same model and aborts the run if the model breaks
 * Qt's rules.
 */
#include "LexoDesignSystem/models/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

struct KeyedRow {
    QString id;
    QString value;
    // Compares the value as well as the id, so a row with the same key but a new value counts as
    // different.
    friend bool operator==(const KeyedRow &, const KeyedRow &) = default;
};

class KeyedRowsModel final : public KeyedListModel {
public:
    [[nodiscard]] const QList<KeyedRow> &rows() const { return m_rows; }
    void setRows(const QList<KeyedRow> &rows)
    {
        // The id alone decides which old row matches which new one; m_rows is edited in place
        // until it equals the target.
        applyKeyed(m_rows, rows, [](const KeyedRow &row) { return row.id; });
    }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: a valid parent has no children, as Qt's model contract asks and the tester
        // checks.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == Qt::DisplayRole)
            return m_rows.at(index.row()).id;
        if (role == Qt::UserRole)
            return m_rows.at(index.row()).value;
        return {};
    }

private:
    QList<KeyedRow> m_rows;
};

QList<KeyedRow> keyedRows(const QStringList &ids)
{
    QList<KeyedRow> out;
    for (const QString &id : ids)
        out.append({ id, QString() });
    return out;
}

// A spy counts only from its construction, so create this after the starting rows are set, or
// their insertions would be counted too.
struct KeyedSpies {
    explicit KeyedSpies(KeyedListModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
        , count(model, &KeyedListModel::countChanged)
    {
    }
    QSignalSpy inserted, removed, moved, changed, reset, layout, count;
    [[nodiscard]] qsizetype total() const
    {
        // Leaves out count, which is KeyedListModel's own signal and is checked separately from
        // the row signals.
        return inserted.size() + removed.size() + moved.size() + changed.size() + reset.size() + layout.size();
    }
};

class KeyedListModelTest : public ::testing::Test {
protected:
    KeyedRowsModel model;
    // Declared after the model so that it is destroyed first and does not outlive what it watches.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(KeyedListModelTest, AnEqualListChangesNothing)
{
    model.setRows(keyedRows({ "a", "b", "c" }));
    KeyedSpies spies(&model);
    model.setRows(keyedRows({ "a", "b", "c" }));
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(spies.count.size(), 0);
}

TEST_F(KeyedListModelTest, EachKindOfChangeUsesItsOwnSignalAndRowsKeepTheirIdentity)
{
    model.setRows(keyedRows({ "a", "b", "c" }));
    const QPersistentModelIndex b(model.index(1));
    KeyedSpies spies(&model);

    model.setRows(keyedRows({ "a", "b", "c", "d" })); // append
    EXPECT_EQ(spies.inserted.size(), 1);
    model.setRows(keyedRows({ "a", "c", "d" })); // delete
    EXPECT_EQ(spies.removed.size(), 1);
    // Removing a row invalidates persistent indexes to it, while one on a surviving row follows
    // that row, as d does below.
    EXPECT_FALSE(b.isValid());
    // One signal for growing from 3 rows to 4 and one for shrinking back to 3. The rename and the
    // reorder below keep the length, so the total is still 2 at the end.
    EXPECT_EQ(spies.count.size(), 2);
    EXPECT_EQ(model.count(), 3);

    const QPersistentModelIndex d(model.index(2));
    QList<KeyedRow> renamed = keyedRows({ "a", "c", "d" });
    renamed[2].value = QStringLiteral("收集箱");
    model.setRows(renamed); // the value of one row
    EXPECT_EQ(spies.changed.size(), 1);
    EXPECT_EQ(d.row(), 2);
    EXPECT_EQ(model.data(d, Qt::UserRole).toString(), QStringLiteral("收集箱"));

    model.setRows(keyedRows({ "d", "a", "c" })); // a reorder moves rows
    // A lower bound, because going from a, c, d to d, a, c can be done by moving d once or by
    // moving a and c past it.
    EXPECT_GE(spies.moved.size(), 1);
    EXPECT_EQ(d.row(), 0);
    EXPECT_EQ(spies.reset.size() + spies.layout.size(), 0);
    EXPECT_EQ(spies.count.size(), 2);
}

TEST_F(KeyedListModelTest, NewRowsSideBySideArriveAsOneInsertion)
{
    QStringList thousands;
    for (int index = 0; index < 10000; ++index)
        thousands.append(QString::number(index));
    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
        // Each insertion as its first and last row.
        QList<QPair<int, int>> insertions;
    };
    const QList<Case> cases = {
        { "into an empty list", {}, { "a", "b", "c" }, { { 0, 2 } } },
        { "runs around kept rows", { "a", "b" }, { "x", "y", "a", "z", "b", "w", "v" },
            { { 0, 1 }, { 3, 3 }, { 5, 6 } } },
        { "a first screenful grown to the whole list", thousands.first(50), thousands, { { 50, 9999 } } },
        { "a moved row splits the run", { "a", "b" }, { "b", "x", "a", "y" }, { { 1, 1 }, { 3, 3 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.setRows(keyedRows(c.before));
        // Created after the starting rows are in place, so only the step from before to after is
        // recorded.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setRows(keyedRows(c.after));
        QList<QPair<int, int>> insertions;
        // rowsInserted carries parent, first and last, so the range sits in arguments 1 and 2.
        for (const QList<QVariant> &signal : inserted)
            insertions.append({ signal.at(1).toInt(), signal.at(2).toInt() });
        // Ranges are those at the moment of each signal. For x, y, a, z, b, w, v they are 0-1, 3-3
        // and 5-6, the final positions, so insertions must run front to back with the rows ahead
        // already in place.
        EXPECT_EQ(insertions, c.insertions);
        ASSERT_EQ(model.rows(), keyedRows(c.after));
    }
}

TEST_F(KeyedListModelTest, RandomListsAreReachedWithoutResets)
{
    // The fixed seed repeats the same 300 lists on each run, so a failing round number can be
    // reproduced.
    QRandomGenerator random(21);
    const QStringList pool { "a", "b", "c", "d", "e", "f", "g", "h" };
    KeyedSpies spies(&model);
    for (int round = 0; round < 300; ++round) {
        QList<KeyedRow> target;
        const int size = int(random.bounded(7));
        for (int i = 0; i < size; ++i) {
            // Ids are drawn with replacement, so a target of up to 6 rows can hold the same id
            // twice; the model must still reach it exactly.
            KeyedRow next { pool.at(int(random.bounded(int(pool.size())))), QString() };
            if (random.bounded(3) == 0)
                next.value = QStringLiteral("u");
            target.append(next);
        }
        const int before = model.count();
        const qsizetype countSignals = spies.count.size();
        model.setRows(target);
        ASSERT_EQ(model.rows(), target) << round;
        ASSERT_EQ(model.rowCount(), target.size());
        // However many rows come and go, countChanged fires once if the length differs afterwards
        // and not at all if it ends the same.
        ASSERT_EQ(spies.count.size() - countSignals, before == model.count() ? 0 : 1) << round;
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(), target.at(row).id);
    }
    EXPECT_EQ(spies.reset.size() + spies.layout.size(), 0);
}

} // namespace
} // namespace lexo
