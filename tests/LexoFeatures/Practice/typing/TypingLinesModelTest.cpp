/*
 * Watches the signals TypingLinesModel sends while a practice model is typed into, rewrapped,
 * restarted and left. Each step should name only the rows that changed, as dataChanged, insertions
 * or removals, and never reset the model. The fixture connects the lines to the practice model
 * before a group is opened, and Qt's model tester checks every change for consistency along the
 * way.
 */
#include "LexoFeatures/Practice/typing/TypingLinesModel.h"
#include "LexoFeatures/Practice/PracticeModelParts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

// The practice model comes from the first base class, so it is built before `lines` and outlives
// it.
class TypingLinesModelTest : public PracticeModelParts, public ::testing::Test {
protected:
    void SetUp() override
    {
        lines.setPractice(&model);
        // In Fatal mode a broken index or signal order aborts the run at the change that caused
        // it. The tester is declared after `lines`, so it is destroyed first.
        tester
            = std::make_unique<QAbstractItemModelTester>(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    [[nodiscard]] TypingLine line(int row) const
    {
        return lines.data(lines.index(row), TypingLinesModel::LineRole).value<TypingLine>();
    }

    TypingLinesModel lines;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Rows named by dataChanged, as "first-last".
QStringList typingChangedRows(const QSignalSpy &spy)
{
    QStringList rows;
    for (const QList<QVariant> &args : spy)
        rows.append(QStringLiteral("%1-%2").arg(args[0].toModelIndex().row()).arg(args[1].toModelIndex().row()));
    return rows;
}

TEST_F(TypingLinesModelTest, AKeyChangesOnlyItsLineAndReturnMovesTheActiveRow)
{
    groupOf({ "ab cd", "ef" });
    // A width of 3 splits "ab cd" into two lines, so rows 0 and 1 belong to chunk 0 and "ef" is
    // row 2 in chunk 1.
    model.lineWidthChanged(3);
    open();
    ASSERT_EQ(lines.count(), 3);
    EXPECT_TRUE(line(0).active);
    EXPECT_EQ(lines.data(lines.index(2), TypingLinesModel::ChunkRole), 1);
    EXPECT_EQ(lines.data(lines.index(0), TypingLinesModel::ClustersRole), QStringList({ "a", "b" }));

    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&lines, &QAbstractItemModel::modelReset);
    typeAt(1000ms, QStringLiteral("a"));
    typeAt(1300ms, QStringLiteral("x"));
    EXPECT_EQ(typingChangedRows(changed), (QStringList { "0-0", "0-0" }));
    // The role gives the statuses as numbers: 1 for the right a, 2 for the wrong x.
    EXPECT_EQ(lines.data(lines.index(0), TypingLinesModel::StatusesRole), (QVariantList { 1, 2 }));
    EXPECT_EQ(lines.data(lines.index(0), TypingLinesModel::CursorRole), 2);
    // The word has its place in the list already, but holds no value until it is given a speed.
    EXPECT_EQ(lines.data(lines.index(0), TypingLinesModel::SpeedsRole), (QVariantList { QVariant() }));

    changed.clear();
    model.backspace();
    typeAt(1600ms, QStringLiteral("b"));
    (void)model.advanceLine();
    EXPECT_EQ(typingChangedRows(changed), (QStringList { "0-0", "0-0", "0-0", "1-1" }))
        << "Return changes the finished line and the next, nothing else";
    EXPECT_FALSE(line(0).active);
    EXPECT_TRUE(line(1).active);
    EXPECT_EQ(lines.currentLine(), 1);
    // The b was erased and retyped correctly, yet its mistake stays on record in the finished
    // line.
    EXPECT_EQ(line(0).engine.everWrong, (QList<bool> { false, true }));
    ASSERT_EQ(line(0).speeds.size(), 1);
    EXPECT_TRUE(line(0).speeds[0]) << "the line's word got its speed on Return";
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(TypingLinesModelTest, ANewStreamChangesOnlyTheRowsThatDifferAndNeverResets)
{
    groupOf({ "look up the word" });
    open();
    ASSERT_EQ(lines.count(), 1);
    QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&lines, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&lines, &QAbstractItemModel::modelReset);

    // At 10 characters the text no longer fits on one line. The new width has taken hold once the
    // clock has moved 250 ms: row 0 is shortened and one row is inserted.
    model.lineWidthChanged(10);
    clock.advance(250ms);
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(typingChangedRows(changed), (QStringList { "0-0" }));

    changed.clear();
    model.restartStream();
    EXPECT_TRUE(changed.isEmpty()) << "an identical stream changes no row";

    typeAt(2000ms, QStringLiteral("look"));
    changed.clear();
    model.restartStream();
    // Only row 0 had been typed into, so restarting changes that row and leaves the untouched
    // second one alone.
    EXPECT_EQ(typingChangedRows(changed), (QStringList { "0-0" }));

    model.lineWidthChanged(48);
    clock.advance(250ms);
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    // Leaving empties the list by removing rows, not by a reset; a line that no longer exists has
    // chunk -1.
    model.session()->leave();
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(lines.chunkOfLine(0), -1);
    EXPECT_EQ(reset.count(), 0);
}

} // namespace
} // namespace lexo
