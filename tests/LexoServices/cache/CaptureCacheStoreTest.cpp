/*
 * Runs the capture cache against a database: a whole list of turns is written, read back through
 * the store, and checked again with raw SQL sent through probe(). The probe shows what the store's
 * own reads hide, such as the stored time or a row that no longer decodes, and it can damage a row
 * between two calls. Store calls are awaited one after another, so a read sees the write before
 * it.
 */
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/CaptureCacheStore.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <limits>

namespace lexo {
namespace {

using test::await;
using test::sampleTurn;

class CaptureCacheStoreTest : public test::CacheStoreFixture {
protected:
    // The result can be null, so the tests assert it before use. The initialiser may call
    // location() because the base class is built before this member.
    std::unique_ptr<CaptureCacheStore> m_store = CaptureCacheStore::makeIfAvailable(location());
};

// Keeps the order of the turns, so comparing the ids checks the sorting too.
QStringList clientIds(const QList<CaptureTurnWire> &turns)
{
    QStringList ids;
    for (const CaptureTurnWire &turn : turns)
        ids.append(turn.clientId);
    return ids;
}

TEST_F(CaptureCacheStoreTest, TurnsComeBackWholeByTruncatedCreationTime)
{
    ASSERT_TRUE(m_store);
    // The list is given out of time order, so the sorted read shows that createdAt decides.
    // Truncation goes towards zero: 12.9 is stored as 12 and -12.9 as -12, where rounding down
    // would give -13.
    const QList<CaptureTurnWire> turns = { sampleTurn(QStringLiteral("late"), 1'700'000'000'123.9),
        sampleTurn(QStringLiteral("pos"), 12.9), sampleTurn(QStringLiteral("neg"), -12.9) };
    await(m_store->replaceTurns(turns));

    const QList<CaptureTurnWire> read = await(m_store->cachedTurns());
    EXPECT_EQ(clientIds(read), (QStringList { QStringLiteral("neg"), QStringLiteral("pos"), QStringLiteral("late") }));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(2), turns.at(0));
    EXPECT_EQ(probe()->rows(QStringLiteral("SELECT clientID, createdAtMs FROM CachedCaptureTurn ORDER BY createdAtMs")),
        (QStringList { QStringLiteral("neg|-12"), QStringLiteral("pos|12"), QStringLiteral("late|1700000000123") }));
}

TEST_F(CaptureCacheStoreTest, AReplaceDropsTurnsItDoesNotName)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceTurns({ sampleTurn(QStringLiteral("a"), 1), sampleTurn(QStringLiteral("b"), 2) }));
    await(m_store->replaceTurns({ sampleTurn(QStringLiteral("c"), 3) }));
    EXPECT_EQ(clientIds(await(m_store->cachedTurns())), QStringList { QStringLiteral("c") });

    // An empty list is a real replace here and leaves no turns behind.
    await(m_store->replaceTurns({}));
    EXPECT_TRUE(await(m_store->cachedTurns()).isEmpty());
}

TEST_F(CaptureCacheStoreTest, TurnsWithoutAMillisecondTimeAreLeftOutWithALogLine)
{
    ASSERT_TRUE(m_store);
    // None of these fits a signed 64-bit millisecond count. Doubles just below -2^63 are 2048
    // apart, hence the last value.
    const QList<double> unusable = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        9223372036854775808.0, // 2^63
        -9223372036854777856.0 }; // the next double below -2^63
    QList<CaptureTurnWire> turns = { sampleTurn(QStringLiteral("kept"), 5) };
    for (double createdAt : unusable)
        turns.append(sampleTurn(QStringLiteral("odd"), createdAt));
    // The edges that still fit keep their turn.
    turns.append(sampleTurn(QStringLiteral("min"), -9223372036854775808.0));
    // 2^63 - 1024, the largest double below 2^63.
    turns.append(sampleTurn(QStringLiteral("max"), 9223372036854774784.0));

    test::LogCapture log;
    await(m_store->replaceTurns(turns));

    EXPECT_EQ(clientIds(await(m_store->cachedTurns())),
        (QStringList { QStringLiteral("min"), QStringLiteral("kept"), QStringLiteral("max") }));
    EXPECT_EQ(
        log.count(QStringLiteral("replaceTurns left out a turn"), QStringLiteral("lexo.persistence")), unusable.size());
}

TEST_F(CaptureCacheStoreTest, ARowThatNoLongerDecodesIsSkippedAndKeptUntilTheNextReplace)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceTurns({ sampleTurn(QStringLiteral("a"), 1), sampleTurn(QStringLiteral("b"), 2),
        sampleTurn(QStringLiteral("c"), 3) }));
    // Cuts the JSON short but leaves the id and time alone, so b still exists as a row and just
    // fails to decode.
    probe()->exec(QStringLiteral("UPDATE CachedCaptureTurn SET payloadJSON = '{\"clientId\": ' WHERE clientID = 'b'"));

    test::LogCapture log;
    EXPECT_EQ(clientIds(await(m_store->cachedTurns())), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
    // The skip is silent and the read deletes nothing: the count below is still 3.
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
    EXPECT_EQ(
        probe()->rows(QStringLiteral("SELECT count(*) FROM CachedCaptureTurn")), QStringList { QStringLiteral("3") });

    await(m_store->replaceTurns({ sampleTurn(QStringLiteral("d"), 4) }));
    EXPECT_EQ(
        probe()->rows(QStringLiteral("SELECT clientID FROM CachedCaptureTurn")), QStringList { QStringLiteral("d") });
}

} // namespace
} // namespace lexo
