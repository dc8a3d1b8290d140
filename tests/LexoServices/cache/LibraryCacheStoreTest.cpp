/*
 * Covers the library cache, which holds a list of groups and, separately, a list of words for each
 * group. Both come back in the order they were given, which the store keeps in an orderIndex
 * column, and replacing one group's words leaves the others alone except where a word id moves
 * between groups. The tests drive the store first and then use probe() to read columns, break a
 * payload or make an insert fail. Further stores opened at the same location show where the effect
 * of clear() ends.
 */
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <limits>

namespace lexo {
namespace {

using test::await;
using test::sampleGroup;
using test::sampleWord;

class LibraryCacheStoreTest : public test::CacheStoreFixture {
protected:
    // Goes through cachedWords, so the ids are in stored list order and a word that does not
    // decode would not appear.
    QStringList wordIds(const QString &groupID)
    {
        QStringList ids;
        for (const LibraryWordResponse &word : await(m_store->cachedWords(groupID)))
            ids.append(word.id);
        return ids;
    }

    std::unique_ptr<LibraryCacheStore> m_store = LibraryCacheStore::makeIfAvailable(location());
};

TEST_F(LibraryCacheStoreTest, GroupsAndWordsComeBackWholeInListOrder)
{
    ASSERT_TRUE(m_store);
    const QList<LibraryGroupResponse> groups = { sampleGroup(QStringLiteral("g2"), QStringLiteral("第二")),
        sampleGroup(QStringLiteral("g1"), QStringLiteral("第一")) };
    // Neither the ids (w3, w1, w2) nor the texts (zeal, apple, mango) are in sorted order, so a
    // read that sorted by either one would fail the comparison.
    const QList<LibraryWordResponse> words = { sampleWord(QStringLiteral("w3"), QStringLiteral("zeal")),
        sampleWord(QStringLiteral("w1"), QStringLiteral("apple")),
        sampleWord(QStringLiteral("w2"), QStringLiteral("mango")) };
    await(m_store->replaceGroups(groups));
    await(m_store->replaceWords(words, QStringLiteral("g1")));

    EXPECT_EQ(await(m_store->cachedGroups()), groups);
    EXPECT_EQ(await(m_store->cachedWords(QStringLiteral("g1"))), words);
    // Group ids are case-sensitive: the words stored under g1 are not found as G1.
    EXPECT_TRUE(await(m_store->cachedWords(QStringLiteral("G1"))).isEmpty());
    // g2 is a known group without words; that reads as an empty list, not as an error.
    EXPECT_TRUE(await(m_store->cachedWords(QStringLiteral("g2"))).isEmpty());
}

TEST_F(LibraryCacheStoreTest, TheFirstWordsAreTheHeadOfTheListInItsOrder)
{
    ASSERT_TRUE(m_store);
    const QList<LibraryWordResponse> words = { sampleWord(QStringLiteral("w3"), QStringLiteral("zeal")),
        sampleWord(QStringLiteral("w1"), QStringLiteral("apple")),
        sampleWord(QStringLiteral("w2"), QStringLiteral("mango")) };
    await(m_store->replaceWords(words, QStringLiteral("g1")));
    // A second group in the same table, so a limit applied without the group filter could let w9
    // into the result.
    await(m_store->replaceWords({ sampleWord(QStringLiteral("w9")) }, QStringLiteral("g2")));

    EXPECT_EQ(await(m_store->firstCachedWords(QStringLiteral("g1"), 2)), words.first(2));
    // A limit above the list size is no error: asking for 50 returns the three words there are. An
    // unknown group gives an empty list.
    EXPECT_EQ(await(m_store->firstCachedWords(QStringLiteral("g1"), 50)), words);
    EXPECT_TRUE(await(m_store->firstCachedWords(QStringLiteral("g3"), 2)).isEmpty());
}

TEST_F(LibraryCacheStoreTest, ReplacingWordsTouchesOnlyThatGroupAndGroupsTouchNoWords)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceGroups({ sampleGroup(QStringLiteral("g1")), sampleGroup(QStringLiteral("g2")) }));
    await(m_store->replaceWords(
        { sampleWord(QStringLiteral("a")), sampleWord(QStringLiteral("b")) }, QStringLiteral("g1")));
    await(m_store->replaceWords({ sampleWord(QStringLiteral("c")) }, QStringLiteral("g2")));

    // An empty list empties this group alone. Compare DetailCacheStore, where an empty replace is
    // a no-op.
    await(m_store->replaceWords({}, QStringLiteral("g1")));
    EXPECT_TRUE(wordIds(QStringLiteral("g1")).isEmpty());
    EXPECT_EQ(wordIds(QStringLiteral("g2")), QStringList { QStringLiteral("c") });

    // g2 leaves the group list; its words stay until they are replaced or the library is cleared.
    await(m_store->replaceGroups({ sampleGroup(QStringLiteral("g1")) }));
    EXPECT_EQ(await(m_store->cachedGroups()).size(), 1);
    EXPECT_EQ(wordIds(QStringLiteral("g2")), QStringList { QStringLiteral("c") });
}

TEST_F(LibraryCacheStoreTest, AWordIdCachedUnderAnotherGroupMovesWithItsLaterValues)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceWords(
        { sampleWord(QStringLiteral("w"), QStringLiteral("before")), sampleWord(QStringLiteral("x")) },
        QStringLiteral("g1")));
    // A word id has one row across the groups. Writing w under g2 therefore takes the row over
    // from g1, with the new text and the new position, and g1 is left with x.
    await(m_store->replaceWords(
        { sampleWord(QStringLiteral("y")), sampleWord(QStringLiteral("w"), QStringLiteral("after")) },
        QStringLiteral("g2")));

    EXPECT_EQ(wordIds(QStringLiteral("g1")), QStringList { QStringLiteral("x") });
    const QList<LibraryWordResponse> moved = await(m_store->cachedWords(QStringLiteral("g2")));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.at(1).content, QStringLiteral("after"));
    // orderIndex counts from 0 within the written list: y gets 0 and w gets 1.
    EXPECT_EQ(probe()->rows(
                  QStringLiteral("SELECT groupServerID, orderIndex FROM CachedLibraryWord WHERE serverUnitID = 'w'")),
        QStringList { QStringLiteral("g2|1") });
}

TEST_F(LibraryCacheStoreTest, AFailedReplaceKeepsTheOldWordsWhole)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceWords(
        { sampleWord(QStringLiteral("old1")), sampleWord(QStringLiteral("old2")) }, QStringLiteral("g")));
    // The trigger makes the database refuse one particular row, which stands in for a write that
    // fails halfway through a list.
    probe()->exec(QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON CachedLibraryWord "
                                 "WHEN NEW.serverUnitID = 'poison' BEGIN SELECT RAISE(ABORT, 'poisoned row'); END"));

    test::LogCapture log;
    // By the time "poison" is refused, the old words have been replaced in part and new1 may be
    // in. Reading back old1 and old2 shows that the whole replace is rolled back together.
    await(m_store->replaceWords({ sampleWord(QStringLiteral("new1")), sampleWord(QStringLiteral("poison")),
                                    sampleWord(QStringLiteral("new2")) },
        QStringLiteral("g")));

    // The failure does not throw to the caller; it shows as one log line carrying the database's
    // own message.
    EXPECT_EQ(wordIds(QStringLiteral("g")), (QStringList { QStringLiteral("old1"), QStringLiteral("old2") }));
    EXPECT_EQ(log.count(QStringLiteral("replaceWords failed: persistence.write · poisoned row"),
                  QStringLiteral("lexo.persistence")),
        1);
}

TEST_F(LibraryCacheStoreTest, ClearEmptiesTheLibraryOnly)
{
    ASSERT_TRUE(m_store);
    // The stores share one database, so a clear() that reached too far would be seen in their
    // tables.
    std::unique_ptr<CaptureCacheStore> capture = CaptureCacheStore::makeIfAvailable(location());
    std::unique_ptr<PracticeArchiveCacheStore> archive = PracticeArchiveCacheStore::makeIfAvailable(location());
    ASSERT_TRUE(capture && archive);
    await(capture->replaceTurns({ test::sampleTurn(QStringLiteral("t"), 1) }));
    await(archive->replaceArchivedIds({ QStringLiteral("i") }));
    // Raw SQL is enough for this table, because the row is later read back by its id and its
    // payload is never decoded.
    probe()->exec(
        QStringLiteral("INSERT INTO CachedWordDetail (serverUnitID, payloadJSON, cachedAt) VALUES ('u', '{}', 0)"));
    await(m_store->replaceGroups({ sampleGroup(QStringLiteral("g")) }));
    await(m_store->replaceWords({ sampleWord(QStringLiteral("w")) }, QStringLiteral("g")));

    await(m_store->clear());

    EXPECT_TRUE(await(m_store->cachedGroups()).isEmpty());
    EXPECT_TRUE(wordIds(QStringLiteral("g")).isEmpty());
    EXPECT_EQ(await(capture->cachedTurns()).size(), 1);
    EXPECT_EQ(await(archive->cachedArchivedIds()), QStringList { QStringLiteral("i") });
    EXPECT_EQ(probe()->rows(QStringLiteral("SELECT serverUnitID FROM CachedWordDetail")),
        QStringList { QStringLiteral("u") });
}

TEST_F(LibraryCacheStoreTest, AGroupWithANonFiniteNumberDropsOutAndTheOthersKeepTheirOrder)
{
    ASSERT_TRUE(m_store);
    LibraryGroupResponse odd = sampleGroup(QStringLiteral("odd"));
    // JSON has no way to write NaN, so this group cannot be stored as a payload.
    odd.sortOrder = std::numeric_limits<double>::quiet_NaN();
    await(m_store->replaceGroups({ sampleGroup(QStringLiteral("a")), odd, sampleGroup(QStringLiteral("c")) }));

    QStringList ids;
    for (const LibraryGroupResponse &group : await(m_store->cachedGroups()))
        ids.append(group.id);
    EXPECT_EQ(ids, (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
    // The index is the position in the list as given, not among the groups kept: a has 0, the
    // dropped group would have had 1, and c stays at 2. Gaps are harmless because the index is
    // used for ordering.
    EXPECT_EQ(probe()->rows(QStringLiteral("SELECT orderIndex FROM CachedLibraryGroup WHERE serverID = 'c'")),
        QStringList { QStringLiteral("2") });
}

TEST_F(LibraryCacheStoreTest, ADamagedGroupRowIsSkipped)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceGroups(
        { sampleGroup(QStringLiteral("a")), sampleGroup(QStringLiteral("b")), sampleGroup(QStringLiteral("c")) }));
    // Valid JSON, but a required key is gone: the record type no longer decodes it.
    probe()->exec(QStringLiteral("UPDATE CachedLibraryGroup SET payloadJSON = '{\"id\":\"b\"}' WHERE serverID = 'b'"));

    // The damaged row b costs just itself; the groups on both sides of it are still returned in
    // order.
    QStringList ids;
    for (const LibraryGroupResponse &group : await(m_store->cachedGroups()))
        ids.append(group.id);
    EXPECT_EQ(ids, (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
}

} // namespace
} // namespace lexo
