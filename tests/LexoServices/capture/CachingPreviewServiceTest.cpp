/*
 * Tests a preview service that puts a detail cache in front of a network service. A single fetch
 * looks in the cache first, asks the inner service on a miss and writes the answer behind the
 * caller's back; prime() instead sends batches of ids through the API client, here to a loopback
 * server. Writes and clears pass through one ordered queue, and a clear also cuts off results
 * still on their way. The fakes record calls and can be held at a gate, so the tests can stop the
 * work at a chosen point and check what happens around it.
 */
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/capture/CachingPreviewService.h"
#include "support/FakeEventStream.h"
#include "support/WaitFor.h"

#include "domain/errors/NetworkError.h"

#include <QFuture>
#include <QJsonDocument>
#include <QPromise>

#include <QCoro/QCoroFuture>

namespace lexo {
namespace {

using test::await;
using test::waitFor;
using CachingPreviewServiceResponse = test::LoopbackServer::Response;

// A latch that coroutines wait on until the test opens it.
class CachingPreviewServiceGate {
public:
    // The promise must be started before it can be finished; until then its future keeps waiters
    // suspended.
    CachingPreviewServiceGate() { m_promise.start(); }
    // Futures of one promise share its state, so a single open() releases the current waiters, and
    // later ones pass straight through.
    [[nodiscard]] QFuture<void> passage() const { return m_promise.future(); }
    void open() { m_promise.finish(); }

private:
    QPromise<void> m_promise;
};

CachedDetailFetch sampleFetch(const QString &example)
{
    CachedDetailBag bag;
    bag.exampleSentence = example;
    return CachedDetailFetch { bag,
        { V3Extension { QStringLiteral("k"), QStringLiteral("标签"), V3ExtensionSource::llm, example } } };
}

// The wrapped network service: scripted answers, optionally held until a gate opens.
class FakeInner final : public PreviewStreaming {
public:
    // An id without an entry gets an empty fetch, not a failure.
    QMap<QString, CachedDetailFetch> answers;
    QStringList asked;
    std::optional<QFuture<void>> hold;
    QString previewContent;
    // The stream previews get; none: the request fails.
    std::optional<test::FakeEventStream<PreviewStreamEvent>> previewEvents;

    QCoro::Task<PreviewEventStream> previewStream(
        QString content, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        previewContent = content;
        // This is a coroutine, so the exception is kept in the task and reaches the caller at the
        // co_await.
        if (!previewEvents)
            throw NetworkError::httpStatus(418);
        co_return previewEvents->stream();
    }
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString unitId) override
    {
        // Recorded before the hold, so a test can wait on `asked` to know that a call is under way
        // though not yet answered.
        asked.append(unitId);
        if (hold)
            co_await *hold;
        // The id "down" is reserved for a failing request.
        if (unitId == u"down")
            throw NetworkError::noConnection();
        co_return answers.value(unitId, CachedDetailFetch {});
    }
    // Returns nothing, so a detail that the service reports as cached must have come from the
    // cache.
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override { co_return std::nullopt; }
    void prime(QList<QString>) override { }
};

// The detail cache in memory, recording what reaches it in order; writes can be held at a gate.
class FakeCache final : public DetailCaching {
public:
    // QMap sorts its keys, so rows.keys() is in alphabetical order, not in the order of writing.
    QMap<QString, StoredDetailPayload> rows;
    QStringList operations;
    std::optional<QFuture<void>> holdWrites;

    QCoro::Task<std::optional<StoredDetailPayload>> cachedDetail(QString unitID) override
    {
        if (!rows.contains(unitID))
            co_return std::nullopt;
        co_return rows.value(unitID);
    }
    QCoro::Task<> replaceDetails(QList<DetailCacheEntry> entries) override
    {
        QStringList ids;
        for (const DetailCacheEntry &entry : entries)
            ids.append(entry.unitID);
        // "begin" is noted before the hold and "end" after the rows are in. Two overlapping writes
        // would show as two begins in a row, and a test that has seen "end x" can rely on the row
        // for x.
        operations.append(QStringLiteral("begin ") + ids.join(u','));
        if (holdWrites)
            co_await *holdWrites;
        for (const DetailCacheEntry &entry : entries)
            rows.insert(entry.unitID, entry.payload);
        operations.append(QStringLiteral("end ") + ids.join(u','));
    }
    QCoro::Task<> clear() override
    {
        operations.append(QStringLiteral("clear"));
        rows.clear();
        co_return;
    }
};

class CachingPreviewServiceTest : public test::ApiClientTest {
protected:
    FakeInner inner;
    FakeCache cache;
    // Declared after the fakes because its initialiser uses them; members are also destroyed in
    // reverse order, so the service goes first.
    CachingPreviewService service { inner, cache, client };

    // Waits until the cache has seen `operation`.
    bool cacheSaw(const QString &operation)
    {
        // Matches a whole entry, so a batch needs its full id list, as in "end other,lines".
        return waitFor([&] { return cache.operations.contains(operation); });
    }

    // A batch answer holding `items`.
    static CachingPreviewServiceResponse batchAnswer(const QList<QJsonObject> &items)
    {
        QJsonArray array;
        for (const QJsonObject &item : items)
            array.append(item);
        const QJsonObject envelope { { "success", true }, { "data", QJsonObject { { "items", array } } } };
        return CachingPreviewServiceResponse::json(200, QJsonDocument(envelope).toJson(QJsonDocument::Compact));
    }
    // The same, held open until the test calls server.finish().
    static CachingPreviewServiceResponse heldAnswer(const QList<QJsonObject> &items)
    {
        CachingPreviewServiceResponse response = batchAnswer(items);
        // A chunked body has no length announced up front, so the response can stay open until the
        // test ends it.
        response.framing = test::LoopbackServer::Framing::Chunked;
        response.hold = true;
        return response;
    }
    // The unit id doubles as the etymology, which lets a test see that a bag landed under the
    // right id. The extensions are present but empty.
    static QJsonObject itemWithBag(const QString &unitId)
    {
        return { { "unitId", unitId }, { "detail", QJsonObject { { "etymology", unitId } } },
            { "extensions", QJsonArray {} } };
    }
    static QStringList sentIds(const test::LoopbackServer::Request &request)
    {
        QStringList ids;
        // A body that is not the expected JSON gives an empty list here, not an error, so the
        // comparison in the test is what fails.
        for (const QJsonValue &id : QJsonDocument::fromJson(request.body).object().value("unitIds").toArray())
            ids.append(id.toString());
        return ids;
    }
    // Answers every batch with a bag for each id it asked for.
    void answerEveryBatch()
    {
        server.setHandler([](const test::LoopbackServer::Request &request) {
            QList<QJsonObject> items;
            for (const QString &id : sentIds(request))
                items.append(itemWithBag(id));
            return batchAnswer(items);
        });
    }
    // For example, ids(3) gives u0, u1, u2.
    static QList<QString> ids(int count, const QString &prefix = QStringLiteral("u"))
    {
        QList<QString> list;
        for (int i = 0; i < count; ++i)
            list.append(prefix + QString::number(i));
        return list;
    }
};

TEST_F(CachingPreviewServiceTest, ACachedDetailIsServedWithoutARequestEvenWithoutABag)
{
    // No bag, just extension lines: the row still counts as a hit and must not trigger a request.
    const StoredDetailPayload stored { std::nullopt, sampleFetch(QStringLiteral("x")).extensions };
    cache.rows.insert(QStringLiteral("u1"), stored);

    const CachedDetailFetch expected { std::nullopt, stored.extensions };
    EXPECT_EQ(await(service.fetchDetail(QStringLiteral("u1"))), expected);
    EXPECT_EQ(await(service.cachedDetail(QStringLiteral("u1"))), expected);
    // On a miss cachedDetail reports nothing and, unlike fetchDetail, does not go on to ask the
    // inner service.
    EXPECT_EQ(await(service.cachedDetail(QStringLiteral("u2"))), std::nullopt);
    EXPECT_TRUE(inner.asked.isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CachingPreviewServiceTest, AServerDetailIsReturnedAndWrittenBehindUnlessItIsEmpty)
{
    inner.answers.insert(QStringLiteral("full"), sampleFetch(QStringLiteral("full")));
    inner.answers.insert(
        QStringLiteral("linesOnly"), CachedDetailFetch { std::nullopt, sampleFetch(QStringLiteral("l")).extensions });

    EXPECT_EQ(await(service.fetchDetail(QStringLiteral("full"))), sampleFetch(QStringLiteral("full")));
    // fetchDetail returns before its write is done. Without this wait the next fetch could miss
    // the cache and ask the inner service again, which the list of asked ids would show.
    ASSERT_TRUE(cacheSaw(QStringLiteral("end full")));
    EXPECT_EQ(await(service.fetchDetail(QStringLiteral("full"))), sampleFetch(QStringLiteral("full")));
    (void)await(service.fetchDetail(QStringLiteral("linesOnly")));
    ASSERT_TRUE(cacheSaw(QStringLiteral("end linesOnly")));

    // Neither bag nor lines: handed back, not kept, asked for again next time.
    EXPECT_EQ(await(service.fetchDetail(QStringLiteral("empty"))), CachedDetailFetch {});
    EXPECT_EQ(await(service.fetchDetail(QStringLiteral("empty"))), CachedDetailFetch {});
    // "full" appears once although it was fetched twice, because the second fetch was served from
    // the cache; "empty" appears twice because it was not stored.
    EXPECT_EQ(inner.asked,
        (QStringList {
            QStringLiteral("full"), QStringLiteral("linesOnly"), QStringLiteral("empty"), QStringLiteral("empty") }));
    EXPECT_FALSE(cache.rows.contains(QStringLiteral("empty")));
}

TEST_F(CachingPreviewServiceTest, TheServersFailureReachesTheCallerAndNothingIsWritten)
{
    EXPECT_THROW((void)await(service.fetchDetail(QStringLiteral("down"))), NetworkError);
    EXPECT_THROW(
        (void)await(service.previewStream(QStringLiteral("run"), QStringLiteral("WORD"), std::nullopt, std::nullopt)),
        NetworkError);
    EXPECT_EQ(inner.previewContent, QStringLiteral("run"));
    // A clear waits for writes queued earlier. Once it returns, a stray write from the failed
    // calls would already stand in the list before "clear".
    await(service.clearCache());
    EXPECT_EQ(cache.operations, QStringList { QStringLiteral("clear") });
}

TEST_F(CachingPreviewServiceTest, APreviewStreamPassesStraightThroughAndCachesNothing)
{
    test::FakeEventStream<PreviewStreamEvent> events;
    // The copy shares its state with `events`, so what is pushed or dropped on one side is seen on
    // the other.
    inner.previewEvents = events;
    const PreviewStreamEvent field
        = PreviewStreamEvent::field(PreviewFieldName::Kind::etymology, QJsonValue(QStringLiteral("Old English")));
    events.push(field);
    {
        PreviewEventStream stream
            = await(service.previewStream(QStringLiteral("run"), QStringLiteral("WORD"), std::nullopt, std::nullopt));
        EXPECT_EQ(await(stream.next()), field);
        EXPECT_FALSE(events.isDropped());
    }
    EXPECT_TRUE(events.isDropped()); // dropping the outer stream closes the inner one
    EXPECT_TRUE(cache.operations.isEmpty());
}

TEST_F(CachingPreviewServiceTest, WritesReachTheCacheInCallOrderAndTheClearWaitsForEarlierOnes)
{
    CachingPreviewServiceGate writes;
    cache.holdWrites = writes.passage();
    // Both fetches return while the cache is held at the gate, so callers do not wait for their
    // writes.
    for (const QString &id : { QStringLiteral("a"), QStringLiteral("b") }) {
        inner.answers.insert(id, sampleFetch(id));
        (void)await(service.fetchDetail(id));
    }
    bool cleared = false;
    // The service and the flag are passed as parameters, not captured: captures live in the lambda
    // object, a temporary that is gone at the end of this statement, while the coroutine is still
    // suspended. The task starts at once, so the clear is queued here, between b and c.
    QCoro::Task<> clearing = [](CachingPreviewService &service, bool &cleared) -> QCoro::Task<> {
        co_await service.clearCache();
        cleared = true;
    }(service, cleared);
    inner.answers.insert(QStringLiteral("c"), sampleFetch(QStringLiteral("c")));
    (void)await(service.fetchDetail(QStringLiteral("c")));
    // Just the first write has begun; b, the clear and c are lined up behind it.
    EXPECT_EQ(cache.operations, QStringList { QStringLiteral("begin a") });
    EXPECT_FALSE(cleared);

    writes.open();
    ASSERT_TRUE(waitFor([&] { return cleared; }));
    ASSERT_TRUE(cacheSaw(QStringLiteral("end c")));
    EXPECT_EQ(cache.operations,
        (QStringList { QStringLiteral("begin a"), QStringLiteral("end a"), QStringLiteral("begin b"),
            QStringLiteral("end b"), QStringLiteral("clear"), QStringLiteral("begin c"), QStringLiteral("end c") }));
    // The clear removed a and b, and c survives because it was queued after the clear.
    EXPECT_EQ(cache.rows.keys(), QStringList { QStringLiteral("c") });
}

// A detail that the signed-out account asked for must not land in the next account's cache.
TEST_F(CachingPreviewServiceTest, AFetchStartedBeforeTheClearWritesNothing)
{
    // This local gate hides the fixture's loopback server of the same name within this test.
    CachingPreviewServiceGate server;
    inner.hold = server.passage();
    inner.answers.insert(QStringLiteral("old"), sampleFetch(QStringLiteral("old")));
    inner.answers.insert(QStringLiteral("new"), sampleFetch(QStringLiteral("new")));
    QCoro::Task<std::optional<CachedDetailFetch>> oldFetch = service.fetchDetail(QStringLiteral("old"));
    // Makes sure the fetch has passed the cache lookup and is waiting for its answer, so the clear
    // falls in the middle of it.
    ASSERT_TRUE(waitFor([&] { return inner.asked.size() == 1; }));

    await(service.clearCache());
    server.open();
    // The caller still gets its answer; what the clear cancels is the write to the cache.
    EXPECT_EQ(await(std::move(oldFetch)), sampleFetch(QStringLiteral("old")));
    (void)await(service.fetchDetail(QStringLiteral("new")));

    // Writes keep their order, so had the old one been queued it would show before the new one.
    ASSERT_TRUE(cacheSaw(QStringLiteral("end new")));
    EXPECT_EQ(cache.operations,
        (QStringList { QStringLiteral("clear"), QStringLiteral("begin new"), QStringLiteral("end new") }));
}

TEST_F(CachingPreviewServiceTest, PrimingSendsBatchesOfFiftyInOrder)
{
    answerEveryBatch();
    // An empty list sends nothing; a request from it would upset the count and order checked
    // below.
    service.prime({});
    // 120 ids make three batches: u0 to u49, u50 to u99 and u100 to u119.
    const QList<QString> all = ids(120);
    service.prime(all);
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(waitFor([&] { return cache.rows.size() == 120; }));

    const QList<test::LoopbackServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests.at(i).method, QByteArray("POST"));
        EXPECT_EQ(requests.at(i).path, QByteArray("/api/vocabulary/words/details/batch"));
        // mid() stops at the end of the list, so for i = 2 it starts at 100 and yields the 20 ids
        // that are left.
        EXPECT_EQ(sentIds(requests.at(i)), all.mid(i * 50, 50));
    }
    EXPECT_EQ(cache.rows.value(QStringLiteral("u7")).detail->etymology, QStringLiteral("u7"));
    EXPECT_EQ(log.count(QStringLiteral("Detail prime · 50/50 persisted"), QStringLiteral("lexo.sync")), 2);
    EXPECT_EQ(log.count(QStringLiteral("Detail prime · 20/20 persisted"), QStringLiteral("lexo.sync")), 1);
}

TEST_F(CachingPreviewServiceTest, AFailedBatchEndsThePassAndFreesItsIds)
{
    int sent = 0;
    server.setHandler([&sent](const test::LoopbackServer::Request &request) {
        // Just the second request fails. The counter runs on through the second pass, where it
        // takes the values 3 to 5.
        if (++sent == 2)
            return CachingPreviewServiceResponse::json(400, "{}");
        QList<QJsonObject> items;
        for (const QString &id : sentIds(request))
            items.append(itemWithBag(id));
        return batchAnswer(items);
    });
    service.prime(ids(120));
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QStringLiteral("Detail prime failed · network.http_400"), QStringLiteral("lexo.sync"));
    }));
    // The third batch is not sent once the second has failed.
    EXPECT_EQ(server.requestCount(), 2);

    // Every id of the pass can be primed again at once.
    service.prime(ids(120));
    // The 20-id batch is the last of a pass, and the first pass never got that far, so this line
    // can only come from the second one.
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Detail prime · 20/20 persisted")); }));
    // Two requests from the failed pass plus three from the full one.
    EXPECT_EQ(server.requestCount(), 5);
    // Request 2, counted from 0, opens the second pass with u0 to u49 again. Ids answered in the
    // first pass are not left out.
    EXPECT_EQ(sentIds(server.requests().at(2)), ids(50));
}

TEST_F(CachingPreviewServiceTest, IdsOfARunningPassAreNotSentTwiceButDuplicatesInOneListAre)
{
    server.setHandler([this](const test::LoopbackServer::Request &request) {
        QList<QJsonObject> items;
        for (const QString &id : sentIds(request))
            items.append(itemWithBag(id));
        // Holding just the first answer keeps the first pass running while the second prime() call
        // is made.
        return server.requestCount() == 1 ? heldAnswer(items) : batchAnswer(items);
    });
    service.prime({ QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(server.waitForHeldStreams(1));
    // Both ids belong to the running pass, so this call sends nothing; the request count of 2
    // further down confirms it.
    service.prime({ QStringLiteral("b"), QStringLiteral("a") });
    server.finish();
    // The repeated a is sent twice and answered twice, so the first pass counts three. The later
    // pass of c, b, a logs the same text, hence a count and not a plain search.
    const auto passesEnded = [&] { return log.count(QStringLiteral("Detail prime · 3/3 persisted")); };
    ASSERT_TRUE(waitFor([&] { return passesEnded() == 1; }));
    EXPECT_EQ(sentIds(server.requests().at(0)),
        (QStringList { QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") }));

    // Once the pass is over its ids go out again.
    service.prime({ QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a") });
    ASSERT_TRUE(waitFor([&] { return passesEnded() == 2; }));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(sentIds(server.requests().at(1)),
        (QStringList { QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a") }));
}

TEST_F(CachingPreviewServiceTest, BatchItemsAreKeptUnderTheirOwnIdWhenTheyHoldSomething)
{
    // Four items for two asked ids. "other" was not asked for but has a bag, and "lines" has an
    // extension, so both are kept. The two between them have neither a bag nor a line and are
    // dropped.
    server.enqueue(batchAnswer({
        itemWithBag(QStringLiteral("other")),
        { { "unitId", "noLines" } },
        { { "unitId", "emptyLines" }, { "extensions", QJsonArray {} } },
        { { "unitId", "lines" },
            { "extensions",
                QJsonArray {
                    QJsonObject { { "key", "k" }, { "label", "l" }, { "value", "v" }, { "source", "USER" } } } } },
    }));
    service.prime({ QStringLiteral("asked"), QStringLiteral("lines") });
    // Neither figure is the number of items received, which is four.
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Detail prime · 2/2 persisted")); }));
    // A batch reaches the cache as one write, with its entries in the order of the answer. The
    // keys below are sorted by the map instead.
    ASSERT_TRUE(cacheSaw(QStringLiteral("end other,lines")));
    EXPECT_EQ(cache.rows.keys(), (QStringList { QStringLiteral("lines"), QStringLiteral("other") }));
    EXPECT_TRUE(cache.rows.value(QStringLiteral("other")).extensions.isEmpty());
}

TEST_F(CachingPreviewServiceTest, BatchResultsArrivingAfterTheClearAreDropped)
{
    server.enqueue(heldAnswer({ itemWithBag(QStringLiteral("u0")) }));
    // 60 ids need two batches, so the pass still has work left when the clear comes.
    service.prime(ids(60));
    ASSERT_TRUE(server.waitForHeldStreams(1));
    await(service.clearCache());
    server.finish();
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Detail prime · dropped")); }));
    // The clear ends the pass too: the remaining ten ids are not sent.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(cache.operations, QStringList { QStringLiteral("clear") });
}

// With the real store: what the server gave once is served from the file afterwards.
TEST_F(CachingPreviewServiceTest, TheRealStoreServesWhatWasWrittenBehind)
{
    // Declared before the store and the service, so the folder outlives both of them.
    test::TempFolder folder;
    auto store = DetailCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    ASSERT_TRUE(store);
    CachingPreviewService stored(inner, *store, client);
    inner.answers.insert(QStringLiteral("u"), sampleFetch(QStringLiteral("u")));

    (void)await(stored.fetchDetail(QStringLiteral("u")));
    // Polls through cachedDetail, which does not ask the inner service, so the waiting cannot
    // change the count checked below.
    ASSERT_TRUE(waitFor([&] { return await(stored.cachedDetail(QStringLiteral("u"))).has_value(); }));
    EXPECT_EQ(await(stored.fetchDetail(QStringLiteral("u"))), sampleFetch(QStringLiteral("u")));
    // The second fetch came from the file: the inner service was asked just for the first.
    EXPECT_EQ(inner.asked.size(), 1);

    await(stored.clearCache());
    EXPECT_EQ(await(stored.cachedDetail(QStringLiteral("u"))), std::nullopt);
}

} // namespace
} // namespace lexo
