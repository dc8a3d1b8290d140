/*
 * Checks the store of archived practice ids, which keeps the whole list as one JSON payload in a
 * single row under a fixed key. A replace overwrites that row, so the list returns exactly as
 * written, and a reader can tell "nothing stored" (no value) from "stored and empty".
 */
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "support/Await.h"

namespace lexo {
namespace {

using test::await;

class PracticeArchiveCacheStoreTest : public test::CacheStoreFixture {
protected:
    std::unique_ptr<PracticeArchiveCacheStore> m_store = PracticeArchiveCacheStore::makeIfAvailable(location());
};

TEST_F(PracticeArchiveCacheStoreTest, IdsComeBackAsWrittenInOneRow)
{
    ASSERT_TRUE(m_store);
    EXPECT_EQ(await(m_store->cachedArchivedIds()), std::nullopt);

    // The empty list comes first to show that it reads back as a list, not as nullopt. The others
    // check that order and duplicates survive: b, a is not sorted and x, x is not merged.
    const QList<QStringList> writes = { {}, { QStringLiteral("b"), QStringLiteral("a") },
        { QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("词") } };
    for (const QStringList &ids : writes) {
        await(m_store->replaceArchivedIds(ids));
        EXPECT_EQ(await(m_store->cachedArchivedIds()), ids);
        EXPECT_EQ(probe()->rows(QStringLiteral("SELECT key FROM CachedPracticeArchive")),
            QStringList { QStringLiteral("practice-archive") });
    }

    await(m_store->clear());
    EXPECT_EQ(await(m_store->cachedArchivedIds()), std::nullopt);
}

TEST_F(PracticeArchiveCacheStoreTest, APayloadThatIsNotAListOfTextsReadsAsNothing)
{
    ASSERT_TRUE(m_store);
    // A mixed list, an object and a cut-off array. One bad element rejects the list as a whole:
    // ["a", 1] does not read as just a.
    for (const QString &payload :
        { QStringLiteral("[\"a\", 1]"), QStringLiteral("{\"a\":1}"), QStringLiteral("[\"a\"") }) {
        probe()->exec(QStringLiteral("DELETE FROM CachedPracticeArchive"));
        probe()->exec(QStringLiteral("INSERT INTO CachedPracticeArchive (key, payloadJSON, cachedAt) "
                                     "VALUES ('practice-archive', '%1', 0)")
                          .arg(payload));
        EXPECT_EQ(await(m_store->cachedArchivedIds()), std::nullopt) << payload.toStdString();
    }
}

} // namespace
} // namespace lexo
