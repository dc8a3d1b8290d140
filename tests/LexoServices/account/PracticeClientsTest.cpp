/*
 * Checks two practice clients against a loopback server: one reads and changes the listening
 * archive, the other posts unit ids for warming. The archive tests queue a response, await the
 * call and then inspect the recorded request or the error. The warming service claims ids before
 * it posts them, at most 50 per call, and a failed post releases its claim so that a later call
 * can send those ids again. Since warm returns before its request goes out, those tests wait for
 * the server's request count or a log line before they look.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/account/PracticeDetailWarmService.h"

#include "domain/errors/NetworkError.h"

#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace lexo {
namespace {

using PracticeClientsRequest = test::LoopbackServer::Request;

QJsonObject practiceClientsBodyOf(const PracticeClientsRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The range is half open: ids(0, 3) gives unit-0, unit-1 and unit-2, and ids(50, 100) gives 50
// ids.
QList<QString> ids(int from, int to)
{
    QList<QString> out;
    for (int i = from; i < to; ++i)
        out.append(QStringLiteral("unit-%1").arg(i));
    return out;
}

QList<QString> postedIds(const PracticeClientsRequest &request)
{
    QList<QString> out;
    for (const QJsonValue &id : practiceClientsBodyOf(request).value("unitIds").toArray())
        out.append(id.toString());
    return out;
}

using ListeningArchiveTest = test::ApiClientTest;

TEST_F(ListeningArchiveTest, FetchesTheArchivedIds)
{
    server.enqueue(Response::json(200, R"({"archivedUnitIds":["u3","u1","u2"]})"));
    EXPECT_EQ(test::await(ListeningArchiveService(client).fetchArchivedIds()), (QList<QString> { "u3", "u1", "u2" }));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().path, "/api/vocabulary/listening/archive");

    // Here the list sits under "data" and not at the top level, where the first response had it.
    // The call must fail as a decoding error and not return an empty archive.
    server.enqueue(Response::json(200, R"({"success":true,"data":{"archivedUnitIds":[]}})"));
    const auto error
        = test::errorOf<NetworkError>([&] { test::await(ListeningArchiveService(client).fetchArchivedIds()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
    EXPECT_TRUE(error->detail().startsWith(u"Response: ")) << error->detail().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Decode response failed · path=/api/vocabulary/listening/archive · ")));
}

TEST_F(ListeningArchiveTest, ArchivesAndRestoresOneItem)
{
    ListeningArchiveService archive(client);
    // Neither body is JSON, one being plain text and the other empty, yet both calls must succeed:
    // for this post the status decides and the body is not decoded.
    server.enqueue(Response::text(200, "ok, not JSON"));
    server.enqueue(Response::json(204, ""));
    test::await(archive.setArchived(QStringLiteral("u1"), true));
    test::await(archive.setArchived(QStringLiteral("u2"), false));
    const QList<PracticeClientsRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/vocabulary/listening/archive");
    EXPECT_EQ(practiceClientsBodyOf(requests[0]), (QJsonObject { { "unitId", "u1" }, { "archived", true } }));
    EXPECT_EQ(practiceClientsBodyOf(requests[1]), (QJsonObject { { "unitId", "u2" }, { "archived", false } }));

    server.enqueue(Response::json(404, R"({"error":"gone"})"));
    const auto error
        = test::errorOf<NetworkError>([&] { test::await(archive.setArchived(QStringLiteral("u3"), true)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 404);
}

class PracticeWarmTest : public test::ApiClientTest {
protected:
    PracticeDetailWarmService warmer { client };

    // Posts that find no queued response get a 200, so a test queues just the failures it needs.
    void SetUp() override { server.setFallback(Response::json(200, "{}")); }

    // Every id posted by the requests from `from` on, once it has `count` requests.
    QList<QList<QString>> batches(int count, int from = 0)
    {
        // The server counts from its start, so the wait is for from + count requests in total,
        // while mid(from) below drops the earlier ones.
        EXPECT_TRUE(server.waitForRequests(from + count));
        QList<QList<QString>> out;
        for (const PracticeClientsRequest &request : server.requests().mid(from))
            out.append(postedIds(request));
        return out;
    }
};

TEST_F(PracticeWarmTest, ClaimsAtMostFiftyIdsNotClaimedBefore)
{
    const QList<QString> all = ids(0, 120);
    // The 120 ids are handed out as 50, 50 and 20, then nothing. In the last call unit-118 and
    // unit-119 are already claimed, which leaves unit-120 and unit-121.
    EXPECT_EQ(warmer.claimUnsubmitted(all), ids(0, 50));
    EXPECT_EQ(warmer.claimUnsubmitted(all), ids(50, 100));
    EXPECT_EQ(warmer.claimUnsubmitted(all), ids(100, 120));
    EXPECT_TRUE(warmer.claimUnsubmitted(all).isEmpty());
    EXPECT_EQ(warmer.claimUnsubmitted(ids(118, 122)), ids(120, 122));
}

TEST_F(PracticeWarmTest, PostsEachIdOnceInBatchesOfFifty)
{
    const QList<QString> all = ids(0, 120);
    // The first three calls claim 50, 50 and 20 ids. The fourth finds nothing left to claim.
    for (int i = 0; i < 4; ++i)
        warmer.warm(all);
    EXPECT_EQ(server.requestCount(), 0) << "warm returns before posting";
    // A later call with a new id shows that the fourth call posted nothing.
    warmer.warm({ QStringLiteral("later") });

    const QList<QList<QString>> posted = batches(4);
    ASSERT_EQ(posted.size(), 4);
    QList<QString> seen;
    QList<qsizetype> sizes;
    for (const QList<QString> &batch : posted) {
        seen.append(batch);
        sizes.append(batch.size());
    }
    // Sizes and ids are sorted before comparing, so the test does not depend on the order in which
    // the posts reach the server.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<qsizetype> { 1, 20, 50, 50 }));
    std::sort(seen.begin(), seen.end());
    QList<QString> expected = all + QList<QString> { QStringLiteral("later") };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    for (const PracticeClientsRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/vocabulary/practice/session-warm");
    }
}

TEST_F(PracticeWarmTest, AFailedPostGivesItsIdsBack)
{
    // One 400 is queued, so the first post fails and the second gets the fallback 200.
    server.enqueue(Response::json(400, R"({"error":"bad"})"));
    const QList<QString> some = ids(0, 3);
    warmer.warm(some);
    // The ids stay claimed until the failure has been handled. Calling warm again before this log
    // line could find them still claimed and post nothing.
    ASSERT_TRUE(test::waitFor(
        [&] { return log.contains(QStringLiteral("Practice warm failed · network.http_400"), "lexo.sync"); }));
    warmer.warm(some);
    const QList<QList<QString>> posted = batches(2);
    EXPECT_EQ(posted, (QList<QList<QString>> { some, some }));
    ASSERT_TRUE(
        test::waitFor([&] { return log.contains(QStringLiteral("Practice warm submitted · 3 units"), "lexo.sync"); }));

    // Through the internal steps: the claim is held while the post is on its way and given back after.
    server.enqueue(Response::json(400, R"({"error":"bad"})"));
    const QList<QString> batch = warmer.claimUnsubmitted(ids(10, 12));
    EXPECT_TRUE(warmer.claimUnsubmitted(ids(10, 12)).isEmpty());
    // The 400 does not come out of postWarm as an exception. Its effect is that unit-10 and
    // unit-11 can be claimed again.
    test::await(warmer.postWarm(batch));
    EXPECT_EQ(warmer.claimUnsubmitted(ids(10, 12)), ids(10, 12));
}

} // namespace
} // namespace lexo
