/*
 * Checks how a listening drill orders its words when the library sends a fresh list, which words
 * reach the audio playlist, and that shuffling loses none. Words are built from bare IDs and
 * results are turned back into IDs, so most cases compare one list of letters with another. Other
 * fields of a record are checked just where a test sets or needs them.
 */
#include "LexoFeatures/Practice/listening/ListeningWordOrder.h"

#include "support/fakes/LibFakeApi.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The text is derived from the ID, "a" giving "a text", so the playlist test can spell out the
// text it expects.
QList<LibraryWordResponse> orderWords(const QStringList &ids)
{
    QList<LibraryWordResponse> words;
    for (const QString &id : ids)
        words.append(test::libWord(id, id + QStringLiteral(" text")));
    return words;
}

QStringList orderIDs(const QList<LibraryWordResponse> &words)
{
    QStringList ids;
    for (const LibraryWordResponse &word : words)
        ids.append(word.id);
    return ids;
}

TEST(ListeningWordOrderTest, AShuffledListKeepsItsOrderThroughLibraryChanges)
{
    // Shown {c, a} against fresh {d, a, e, c}: c and a are still in the library and keep their
    // places, then d and e follow in library order. A repeated ID counts once, whichever list
    // repeats it.
    const struct {
        const char *name;
        QStringList shown;
        QStringList fresh;
        bool shuffle;
        QStringList expected;
    } cases[] = {
        { "not shuffled: the library's order", { "c", "a", "b" }, { "a", "b", "c" }, false, { "a", "b", "c" } },
        { "shuffled: the shown order", { "c", "a", "b" }, { "a", "b", "c" }, true, { "c", "a", "b" } },
        { "a removed word leaves", { "c", "a", "b" }, { "a", "c" }, true, { "c", "a" } },
        { "new words follow in the library's order", { "c", "a" }, { "d", "a", "e", "c" }, true,
            { "c", "a", "d", "e" } },
        { "each word once", { "a", "a", "b" }, { "b", "a", "b" }, true, { "a", "b" } },
        { "nothing shown yet", {}, { "a", "b" }, true, { "a", "b" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            orderIDs(ListeningWordOrder::reconciled(orderWords(c.shown), orderWords(c.fresh), c.shuffle)), c.expected);
    }
}

TEST(ListeningWordOrderTest, AKeptWordTakesTheLibrarysNewerRecord)
{
    // Both lists hold the ID "a" and differ in content alone, so the content tells which of the
    // two records came through.
    QList<LibraryWordResponse> fresh = orderWords({ "a" });
    fresh[0].content = QStringLiteral("edited");
    const QList<LibraryWordResponse> kept = ListeningWordOrder::reconciled(orderWords({ "a" }), fresh, true);
    // Stops the test on a wrong size, since kept[0] must not be read from an empty list.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].content, QStringLiteral("edited"));
}

TEST(ListeningWordOrderTest, ThePlaylistLeavesOutMasteredWordsAndSpeaksTheFirstMeaning)
{
    QList<LibraryWordResponse> words = orderWords({ "a", "b", "c" });
    words[0].meanings = QList<LibraryMeaning> { { std::nullopt, QStringLiteral("甲"), std::nullopt },
        { std::nullopt, QStringLiteral("乙"), std::nullopt } };
    // A word without meanings still gets its unit, with an empty string in place of the meaning.
    words[2].meanings = QList<LibraryMeaning>();
    EXPECT_EQ(ListeningWordOrder::units(words, { QStringLiteral("b") }),
        (QList<PracticeAudioUnit> { { QStringLiteral("a"), QStringLiteral("a text"), QStringLiteral("甲") },
            { QStringLiteral("c"), QStringLiteral("c text"), QString() } }));
    EXPECT_TRUE(ListeningWordOrder::units(words, { "a", "b", "c" }).isEmpty());
}

TEST(ListeningWordOrderTest, ShufflingKeepsEveryWord)
{
    const QStringList ids { "a", "b", "c", "d", "e", "f", "g", "h" };
    QStringList shuffled = orderIDs(ListeningWordOrder::shuffled(orderWords(ids)));
    // The shuffled order itself is not predictable; ids is written in sorted order, so equality
    // after sorting rules out lost and doubled words.
    shuffled.sort();
    EXPECT_EQ(shuffled, ids);
}

} // namespace
} // namespace lexo
