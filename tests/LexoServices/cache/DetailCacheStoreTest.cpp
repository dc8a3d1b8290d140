/*
 * Checks the cache of word details, which stores one JSON payload per unit id. Unlike a list
 * replace, replaceDetails works as an insert-or-overwrite for the units it names, and an empty
 * list does nothing. The tests write through the store and use probe() to count rows, drop the
 * table or plant payloads by hand, which reaches decoding cases that a normal write would not
 * produce.
 */
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/DetailCacheStore.h"
#include "support/Await.h"
#include "support/LogCapture.h"

namespace lexo {
namespace {

using test::await;

// The example text goes into both the bag and the extension, so two payloads with different
// examples differ even when neither has a bag.
StoredDetailPayload samplePayload(const QString &example, bool withDetail = true)
{
    StoredDetailPayload payload;
    if (withDetail) {
        CachedDetailBag bag;
        bag.exampleSentence = example;
        bag.etymology = QStringLiteral("词源");
        payload.detail = bag;
    }
    payload.extensions
        = { V3Extension { QStringLiteral("k"), QStringLiteral("标签"), V3ExtensionSource::user, example } };
    return payload;
}

class DetailCacheStoreTest : public test::CacheStoreFixture {
protected:
    std::unique_ptr<DetailCacheStore> m_store = DetailCacheStore::makeIfAvailable(location());
};

TEST_F(DetailCacheStoreTest, DetailsComeBackWholeAndAReplaceTouchesOnlyItsUnits)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceDetails({ { QStringLiteral("u1"), samplePayload(QStringLiteral("one")) },
        { QStringLiteral("u2"), samplePayload(QStringLiteral("two"), false) } }));
    // Names u1 twice in one list: the later entry wins, so "again" is read back. u2 is not named
    // and keeps its payload, which leaves two rows, not three.
    await(m_store->replaceDetails({ { QStringLiteral("u1"), samplePayload(QStringLiteral("first")) },
        { QStringLiteral("u1"), samplePayload(QStringLiteral("again")) } }));

    EXPECT_EQ(await(m_store->cachedDetail(QStringLiteral("u1"))), samplePayload(QStringLiteral("again")));
    EXPECT_EQ(await(m_store->cachedDetail(QStringLiteral("u2"))), samplePayload(QStringLiteral("two"), false));
    // Unit ids are matched case-sensitively, so U1 does not find u1.
    EXPECT_EQ(await(m_store->cachedDetail(QStringLiteral("U1"))), std::nullopt);
    EXPECT_EQ(
        probe()->rows(QStringLiteral("SELECT count(*) FROM CachedWordDetail")), QStringList { QStringLiteral("2") });

    await(m_store->clear());
    EXPECT_EQ(await(m_store->cachedDetail(QStringLiteral("u2"))), std::nullopt);
}

TEST_F(DetailCacheStoreTest, AnEmptyReplaceDoesNotTouchTheFile)
{
    ASSERT_TRUE(m_store);
    await(m_store->replaceDetails({ { QStringLiteral("u1"), samplePayload(QStringLiteral("one")) } }));
    await(m_store->replaceDetails({}));
    EXPECT_TRUE(await(m_store->cachedDetail(QStringLiteral("u1"))).has_value());

    // Any statement would now fail and be logged.
    probe()->exec(QStringLiteral("DROP TABLE CachedWordDetail"));
    // Capturing starts after the table is gone, so a statement sent by the empty replace would
    // show up as an entry.
    test::LogCapture log;
    await(m_store->replaceDetails({}));
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
}

TEST_F(DetailCacheStoreTest, StoredPayloadsNeedTheirExtensionsButNotTheirDetail)
{
    ASSERT_TRUE(m_store);
    // A payload without extensions reads as nothing even if its detail is good, while one without
    // a detail is accepted. A detail of the wrong type (etymology is 7) rejects the whole payload
    // instead of just dropping the detail.
    const QList<std::pair<QString, std::optional<StoredDetailPayload>>> cases = {
        { QStringLiteral("{\"detail\":{\"etymology\":\"e\"}}"), std::nullopt },
        { QStringLiteral("{\"extensions\":[]}"), StoredDetailPayload { std::nullopt, {} } },
        { QStringLiteral("{\"detail\":{\"etymology\":7},\"extensions\":[]}"), std::nullopt },
        { QStringLiteral("not json"), std::nullopt },
    };
    for (const auto &[payload, expected] : cases) {
        // The cases share the id 'u', so the previous row has to go before the next insert.
        probe()->exec(QStringLiteral("DELETE FROM CachedWordDetail"));
        probe()->exec(
            QStringLiteral("INSERT INTO CachedWordDetail (serverUnitID, payloadJSON, cachedAt) VALUES ('u', '%1', 0)")
                .arg(payload));
        EXPECT_EQ(await(m_store->cachedDetail(QStringLiteral("u"))), expected) << payload.toStdString();
    }
}

} // namespace
} // namespace lexo
