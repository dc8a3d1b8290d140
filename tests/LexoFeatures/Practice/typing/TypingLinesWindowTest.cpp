/*
 * Checks a list model that shows a run of consecutive lines out of a longer line model. The
 * fixture chains a practice model into the line model and that into the window, so typing, Return
 * and width changes travel down to the window as row signals. Each test asks for a run with
 * show(), then compares the line numbers of its rows and the signals noted in a log. A model
 * tester attached to the window checks the consistency of those signals throughout.
 */
#include "LexoFeatures/Practice/typing/TypingLinesWindow.h"
#include "LexoFeatures/Practice/PracticeModelParts.h"
#include "LexoFeatures/Practice/typing/TypingLinesModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

// The window's rows as they change: "-first-last" for rows removed, "+first-last" for rows
// inserted, "~first-last" for rows changed, "reset".
class TypingWindowLog {
public:
    explicit TypingWindowLog(TypingLinesWindow &window)
    {
        QObject::connect(
            &window, &QAbstractItemModel::rowsRemoved, &context, [this](const QModelIndex &, int first, int last) {
                entries.append(QStringLiteral("-%1-%2").arg(first).arg(last));
            });
        QObject::connect(
            &window, &QAbstractItemModel::rowsInserted, &context, [this](const QModelIndex &, int first, int last) {
                entries.append(QStringLiteral("+%1-%2").arg(first).arg(last));
            });
        QObject::connect(&window, &QAbstractItemModel::dataChanged, &context,
            [this](const QModelIndex &from, const QModelIndex &to) {
                entries.append(QStringLiteral("~%1-%2").arg(from.row()).arg(to.row()));
            });
        QObject::connect(&window, &QAbstractItemModel::modelReset, &context, [this] { entries.append("reset"); });
    }

    // Receiver of the connections: its destruction ends them, so a log may go before the window
    // without a later signal reaching a dead lambda capture.
    QObject context;
    QStringList entries;
};

class TypingLinesWindowTest : public PracticeModelParts, public ::testing::Test {
protected:
    // Five items of two words, a line each at three characters: ten lines, the first being typed.
    void SetUp() override
    {
        QStringList words;
        for (int i = 0; i < 5; ++i)
            words.append(QStringLiteral("a%1 b%1").arg(i));
        groupOf(words);
        model.lineWidthChanged(3);
        open();
        // Each width change in these tests is followed by this step of the clock before the lines
        // are counted.
        clock.advance(250ms);
        lines.setPractice(&model);
        ASSERT_EQ(lines.count(), 10);
        window.setLines(&lines);
        // Made once the window has its lines, so it watches the tests' changes and not the setup;
        // Fatal aborts the run at an inconsistent signal.
        tester = std::make_unique<QAbstractItemModelTester>(
            &window, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    [[nodiscard]] std::string logged(const TypingWindowLog &log) const { return log.entries.join(' ').toStdString(); }

    // The stream lines of the window's rows, in order.
    [[nodiscard]] QList<int> shownLines() const
    {
        QList<int> shown;
        for (int row = 0; row < window.rowCount(); ++row)
            shown.append(window.data(window.index(row), TypingLinesWindow::LineIndexRole).toInt());
        return shown;
    }

    TypingLinesModel lines;
    TypingLinesWindow window;
    // Declared last, so it is destroyed before the window it watches, and the window before its
    // lines.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TypingLinesWindowTest, MovingTheRunTakesAndAddsRowsOnlyAtItsEnds)
{
    struct Step {
        int first;
        int last;
        std::string changes;
        QList<int> shown;
    };
    // From lines 2 to 5.
    const Step steps[] = {
        { 3, 6, "-0-0 +3-3", { 3, 4, 5, 6 } },
        { 1, 6, "+0-1", { 1, 2, 3, 4, 5, 6 } },
        { 1, 4, "-4-5", { 1, 2, 3, 4 } },
        { 4, 4, "-0-2", { 4 } },
        { 7, 12, "-0-0 +0-2", { 7, 8, 9 } },
        { 7, 12, "", { 7, 8, 9 } },
        { 0, -1, "-0-2", {} },
        { -3, 1, "+0-1", { 0, 1 } },
    };
    window.show(2, 5);
    ASSERT_EQ(shownLines(), (QList<int> { 2, 3, 4, 5 }));
    for (const Step &step : steps) {
        // A fresh log for each step, connected before show(), holds that step's signals alone.
        TypingWindowLog log(window);
        window.show(step.first, step.last);
        EXPECT_EQ(shownLines(), step.shown) << step.first << "-" << step.last;
        EXPECT_EQ(logged(log), step.changes) << step.first << "-" << step.last;
    }
}

TEST_F(TypingLinesWindowTest, RowsCarryTheirLinesAndChangeOnlyWhereTheLinesDo)
{
    window.show(0, 3);
    EXPECT_EQ(window.data(window.index(2), TypingLinesModel::ClustersRole), QStringList({ "a", "1" }));
    EXPECT_EQ(window.data(window.index(3), TypingLinesModel::ChunkRole), 1);
    EXPECT_EQ(window.roleNames().value(TypingLinesWindow::LineIndexRole), "lineIndex");
    EXPECT_EQ(window.roleNames().value(TypingLinesModel::LineRole), "line");

    TypingWindowLog log(window);
    typeAt(1000ms, QStringLiteral("a"));
    EXPECT_EQ(logged(log), "~0-0");
    EXPECT_EQ(window.data(window.index(0), TypingLinesModel::CursorRole), 1);

    // Return on each line down to line 5: only the rows of lines 0 to 3 are in the run.
    log.entries.clear();
    for (int line = 0; line < 5; ++line) {
        typeAt(2000ms + line * 1000ms, model.stream()->currentLineText().mid(line == 0 ? 1 : 0));
        (void)model.advanceLine();
    }
    ASSERT_EQ(lines.currentLine(), 5);
    for (const QString &entry : log.entries)
        EXPECT_TRUE(QStringList({ "~0-0", "~1-1", "~2-2", "~3-3" }).contains(entry)) << entry.toStdString();
    EXPECT_EQ(log.entries.last(), "~3-3") << "Return on line 3 changes its row, not the next line's, outside";
    EXPECT_EQ(window.data(window.index(3), TypingLinesModel::ActiveRole), false);
}

TEST_F(TypingLinesWindowTest, AStreamChangingLengthTakesOrGivesTheRowsAtItsEnd)
{
    // The run is asked for beyond the ten lines, so it is cut to 6-9, and a stream of five lines
    // leaves nothing of it.
    window.show(6, 12);
    ASSERT_EQ(shownLines(), (QList<int> { 6, 7, 8, 9 }));
    TypingWindowLog log(window);
    // A line each item: five lines.
    model.lineWidthChanged(10);
    clock.advance(250ms);
    ASSERT_EQ(lines.count(), 5);
    EXPECT_TRUE(shownLines().isEmpty());
    EXPECT_EQ(logged(log), "-0-3");

    window.show(2, 12);
    EXPECT_EQ(shownLines(), (QList<int> { 2, 3, 4 }));
    log.entries.clear();
    model.lineWidthChanged(3);
    clock.advance(250ms);
    ASSERT_EQ(lines.count(), 10);
    EXPECT_EQ(shownLines(), (QList<int> { 2, 3, 4, 5, 6, 7, 8, 9 }));
    // Looks for the insertion among the entries, since rows that stay may also report changed
    // content.
    EXPECT_TRUE(log.entries.contains("+3-7")) << logged(log);
    EXPECT_EQ(window.data(window.index(0), TypingLinesModel::ClustersRole), QStringList({ "a", "1" }))
        << "line 2 is the second item's first line again";
    EXPECT_FALSE(log.entries.contains("reset"));
}

} // namespace
} // namespace lexo
