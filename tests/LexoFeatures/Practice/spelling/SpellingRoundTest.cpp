/*
 * Pins down which tries earn a clean day, when a round completes, and what entering an item,
 * restarting and resetting each clear. A showing begins with enterItem, may include revealAnswer,
 * and is then judged; judge returns whether that try was clean. Its last argument is the set of
 * available items that must all have been right before the round counts as completed.
 */
#include "LexoFeatures/Practice/spelling/SpellingRound.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace lexo {
namespace {

const QSet<QString> kSpellingRoundItems { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };

TEST(SpellingRoundTest, OnlyARightFirstTryWithoutPeekOrEnglishWordEarnsACleanDay)
{
    const struct {
        const char *name;
        bool revealed;
        bool showsTarget;
        QList<bool> tries;
        QList<bool> clean;
    } cases[] = {
        { "right at once", false, false, { true }, { true } },
        { "peeked", true, false, { true }, { false } },
        { "the layout shows the word", false, true, { true }, { false } },
        { "wrong, then right", false, false, { false, true }, { false, false } },
        { "right twice in one showing", false, false, { true, true }, { true, false } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpellingRound round;
        round.enterItem();
        if (c.revealed)
            round.revealAnswer();
        // Any first try uses up the chance. In "wrong, then right" the second try returns false
        // although it is right, while the item still joins the correct set.
        for (qsizetype i = 0; i < c.tries.size(); ++i)
            EXPECT_EQ(round.judge(QStringLiteral("a"), c.tries[i], c.showsTarget, kSpellingRoundItems), c.clean[i])
                << "try " << i;
        EXPECT_TRUE(round.firstAttemptDone());
        EXPECT_EQ(round.correct().contains(QStringLiteral("a")), c.tries.contains(true)) << "any right try counts";
    }
}

TEST(SpellingRoundTest, ARoundCompletesWhenEveryAvailableItemWasRightAndStartsEmpty)
{
    SpellingRound round;
    // The second "a" adds nothing to the set, so the round completes only at "c", and the count is
    // 1 after four right answers.
    const QStringList order { "a", "b", "a", "c" };
    for (const QString &id : order) {
        round.enterItem();
        round.judge(id, true, false, kSpellingRoundItems);
    }
    EXPECT_EQ(round.completed(), 1);
    EXPECT_TRUE(round.correct().isEmpty());

    // A mastered item is not waited for.
    round.enterItem();
    // With "c" no longer available, "a" alone is not enough, but "a" and "b" together raise the
    // count from 1 to 2.
    round.judge(QStringLiteral("a"), true, false, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(round.completed(), 1);
    round.enterItem();
    round.judge(QStringLiteral("b"), true, false, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(round.completed(), 2);

    // With nothing available nothing completes.
    round.enterItem();
    // An empty set would be trivially covered by any answers, so it needs its own rule. The right
    // answer is still remembered.
    round.judge(QStringLiteral("a"), true, false, {});
    EXPECT_EQ(round.completed(), 2);
    EXPECT_EQ(round.correct(), QSet<QString> { "a" });
}

TEST(SpellingRoundTest, EnteringAnItemRestartsItsTriesRestartKeepsTheRoundsResetDropsThem)
{
    SpellingRound round;
    // Sets both per-item flags first, so enterItem has something to clear.
    round.revealAnswer();
    round.judge(QStringLiteral("a"), false, false, kSpellingRoundItems);
    round.enterItem();
    EXPECT_FALSE(round.firstAttemptDone());
    EXPECT_FALSE(round.answerRevealed());

    // The first three complete a round and the fourth starts the next, leaving restart a non-empty
    // set to drop while the count stays 1.
    for (const char *id : { "a", "b", "c", "a" }) {
        round.enterItem();
        round.judge(QString::fromLatin1(id), true, false, kSpellingRoundItems);
    }
    ASSERT_EQ(round.completed(), 1);
    ASSERT_FALSE(round.correct().isEmpty());
    round.restart();
    EXPECT_TRUE(round.correct().isEmpty());
    EXPECT_EQ(round.completed(), 1);
    round.revealAnswer();
    round.reset();
    EXPECT_EQ(round, SpellingRound());
}

} // namespace
} // namespace lexo
