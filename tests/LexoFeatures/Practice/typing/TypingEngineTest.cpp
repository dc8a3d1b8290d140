/*
 * Drives a TypingEngine through key sequences and reads its public state after each step. A key
 * marks the character at the cursor and moves on, right or wrong; a backspace steps back and
 * clears that mark but leaves the history behind the accuracy alone. The remaining tests fix what
 * counts as the same character and how a line begun partway through is bounded.
 */
#include "LexoFeatures/Practice/typing/TypingEngine.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Status = TypingEngine::CharStatus;

TEST(TypingEngineTest, AWrongCharacterMovesOnAndStaysMarkedUntilErased)
{
    TypingEngine engine(QStringLiteral("ab"), 0);
    EXPECT_FALSE(engine.type(QStringLiteral("x")));
    EXPECT_EQ(engine.statuses[0], Status::wrong);
    EXPECT_TRUE(engine.everWrong[0]);
    EXPECT_EQ(engine.errorCount, 1);
    EXPECT_EQ(engine.keystrokes, 1);
    EXPECT_EQ(engine.cursor, 1);
    // Accuracy is the share of counted keystrokes that were right: one key and one error give 0.
    EXPECT_DOUBLE_EQ(engine.accuracy(), 0.0);

    engine.backspace();
    EXPECT_EQ(engine.statuses[0], Status::pending);
    EXPECT_EQ(engine.cursor, 0);
    EXPECT_TRUE(engine.everWrong[0]);
    EXPECT_EQ(engine.errorCount, 1);
    // Erasing takes back neither the keystroke nor the error, so a corrected mistake still lowers
    // the accuracy.
    EXPECT_EQ(engine.keystrokes, 1);

    EXPECT_TRUE(engine.type(QStringLiteral("a")));
    EXPECT_EQ(engine.statuses[0], Status::correct);
    EXPECT_TRUE(engine.everWrong[0]) << "a corrected position";
    EXPECT_EQ(engine.expectedCharacter(), QStringLiteral("b"));
    // Two keystrokes (x, a) with one error: 1 / 2.
    EXPECT_DOUBLE_EQ(engine.accuracy(), 0.5);
    EXPECT_TRUE(engine.type(QStringLiteral("b")));
    EXPECT_TRUE(engine.isComplete());
    EXPECT_FALSE(engine.type(QStringLiteral("c"))) << "past the end";
    EXPECT_EQ(engine.keystrokes, 3) << "a key past the end is not counted";
    EXPECT_EQ(engine.expectedCharacter(), std::nullopt);
}

TEST(TypingEngineTest, MatchesWholeCharactersCanonicallyAndCaseSensitively)
{
    const struct {
        QString target;
        QString typed;
        bool matches;
    } cases[] = {
        { QStringLiteral("a"), QStringLiteral("A"), false },
        { QStringLiteral("e\u0301"), QStringLiteral("\u00E9"), true },
        { QStringLiteral("\u00E9"), QStringLiteral("e\u0301"), true },
        { QStringLiteral("e\u0301"), QStringLiteral("e"), false },
        { QStringLiteral("\uFF41"), QStringLiteral("a"), false },
        { QStringLiteral("'"), QStringLiteral("\u2019"), false },
    };
    for (const auto &c : cases) {
        TypingEngine engine(c.target, 0);
        // The target is split into whole characters: e followed by a combining accent is two code
        // units but one entry, so one key must complete it.
        ASSERT_EQ(engine.target.size(), 1) << c.target.toStdString();
        EXPECT_EQ(engine.type(c.typed), c.matches) << c.target.toStdString();
    }
}

TEST(TypingEngineTest, ClampsItsStartAndNeverErasesBeforeIt)
{
    const struct {
        QString line;
        qsizetype offset;
        qsizetype cursor;
        bool complete;
    } cases[] = {
        { QString(), 0, 0, true },
        { QStringLiteral("abc"), -3, 0, false },
        { QStringLiteral("abc"), 9, 3, true },
        { QStringLiteral("red apple"), 4, 4, false },
    };
    // The offset is clamped to 0..length: -3 becomes 0, and 9 in "abc" becomes 3, which leaves
    // nothing to type and so counts as complete. With no keystrokes the accuracy is 1, not a
    // division by zero.
    for (const auto &c : cases) {
        TypingEngine engine(c.line, c.offset);
        EXPECT_EQ(engine.startOffset, c.cursor) << c.line.toStdString();
        EXPECT_EQ(engine.cursor, c.cursor);
        EXPECT_EQ(engine.isComplete(), c.complete);
        EXPECT_DOUBLE_EQ(engine.accuracy(), 1.0);
    }
    TypingEngine engine(QStringLiteral("red apple"), 4);
    // The cursor already stands at startOffset, so this backspace must do nothing.
    engine.backspace();
    EXPECT_EQ(engine.cursor, 4);
    EXPECT_TRUE(engine.type(QStringLiteral("a")));
    EXPECT_EQ(engine.correctCount(), 1) << "the skipped characters are not counted";
    EXPECT_EQ(engine.statuses.mid(0, 4), QList<Status>(4, Status::pending));
    // An empty line is complete from the start, so a key is refused and not counted, as at the end
    // of a longer line.
    TypingEngine empty(QString(), 0);
    EXPECT_FALSE(empty.type(QStringLiteral("a")));
    EXPECT_EQ(empty.keystrokes, 0);
}

} // namespace
} // namespace lexo
