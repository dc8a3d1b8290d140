/*
 * Runs the capture timeline service against a scripted local HTTP server and checks both
 * directions: the request that reaches the wire and the value or error that comes back to the
 * caller. Each test queues a reply or sets a fallback, awaits a call, then reads the server's
 * recorded requests, so the reply has to be in place before the call. Reading the timeline is
 * strict about the answer, posting a turn needs a decodable answer but disregards its verdict, and
 * deleting or patching disregards the body altogether. Ids that cannot form a path segment fail
 * before anything is sent.
 */
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/library/WireRequestCheck.h"

#include "LexoServices/capture/CaptureSyncService.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonCoding.h"

namespace lexo {
namespace {

using namespace Qt::StringLiterals;
using test::await;
using test::errorOf;
using test::WireRequest;

// One complete turn as the server writes it. It is spliced into larger bodies by concatenation, so
// it must stay a bare JSON object with no trailing comma.
const QByteArray turnJson = R"({"id":"srv-1","clientId":"c-1","clientCreatedAt":1714550400123,
    "serverCreatedAt":1714550401000,"updatedAt":1714550401000,"source":"text","synced":true,
    "word":"apple","translation":"苹果","savedGroupId":"g1"})";

class CaptureSyncServiceTest : public test::ApiClientTest {
protected:
    CaptureSyncService service { client };
};

// The limit is forced into the range 1 to 200 before it is sent: -3 and 0 go out as 1, 50 is left
// as it is, and 1000 goes out as 200. Out-of-range values are corrected quietly and do not fail
// the call.
TEST_F(CaptureSyncServiceTest, FetchAsksForAClampedNumberOfTurnsAndReturnsThem)
{
    server.setFallback(Response::json(200, R"({"success":true,"turns":[)" + turnJson + "]}"));
    const std::pair<qint64, QString> limits[] = { { -3, u"1"_s }, { 0, u"1"_s }, { 1, u"1"_s }, { 2, u"2"_s },
        { 50, u"50"_s }, { 200, u"200"_s }, { 1000, u"200"_s } };
    for (const auto &[limit, sent] : limits) {
        SCOPED_TRACE(limit);
        const QList<CaptureTurnWire> turns = await(service.fetchTimeline(limit));
        ASSERT_EQ(turns.size(), 1);
        EXPECT_EQ(turns[0].id, u"srv-1");
        // The timestamp keeps its milliseconds. A value of this size is far below 2 to the power
        // of 53, so comparing it as a double is exact.
        EXPECT_EQ(turns[0].clientCreatedAt, 1714550400123.0);
        EXPECT_EQ(turns[0].savedGroupId, u"g1");
        // Requests pile up on the server across the loop, so the last one belongs to this limit.
        test::expectWireRequest(
            server.requests().last(), { "GET", "/api/capture/timeline", { { u"limit"_s, sent } }, std::nullopt });
    }
}

// An empty list must mean that the server really has no turns. A refusal or a damaged answer
// therefore has to throw, or a caller could take it for an empty timeline.
TEST_F(CaptureSyncServiceTest, AnUnsuccessfulOrIncompleteTimelineAnswerIsAFailureNotAnEmptyTimeline)
{
    // The body carries a valid turn next to success false, which shows that the flag decides and
    // the turns are not returned. The error keeps status 200 and the raw body.
    const QByteArray refused = R"({"success":false,"turns":[)" + turnJson + "]}";
    server.enqueue(Response::json(200, refused));
    const auto refusal = errorOf<NetworkError>([&] { (void)await(service.fetchTimeline(50)); });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind(), NetworkError::Kind::httpStatus);
    EXPECT_EQ(refusal->status(), 200);
    EXPECT_EQ(refusal->body(), QString::fromUtf8(refused));

    // In order: turns missing, success missing, a turn with nothing but an id, and an empty body.
    // One incomplete turn fails the whole answer.
    for (const QByteArray &body : { QByteArray(R"({"success":true})"), QByteArray(R"({"turns":[]})"),
             QByteArray(R"({"success":true,"turns":[{"id":"x"}]})"), QByteArray() }) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(Response::json(200, body));
        const auto error = errorOf<NetworkError>([&] { (void)await(service.fetchTimeline(50)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith(u"CaptureSyncService.Response: ")) << error->detail().toStdString();
    }
    // Four matches the four bodies in the loop. The refusal before it decoded well, so it adds no
    // decode failure to the log.
    EXPECT_EQ(log.count(u"Decode response failed · path=/api/capture/timeline"_s, u"lexo.network"_s), 4);

    // With success true, an empty list is a valid answer and does not throw.
    server.enqueue(Response::json(200, R"({"success":true,"turns":[]})"));
    EXPECT_TRUE(await(service.fetchTimeline(50)).isEmpty());
}

// The turn is wrapped under a turn key in the body. A success value of false does not make the
// call throw, so a caller cannot learn of a refusal from this method.
TEST_F(CaptureSyncServiceTest, UpsertPostsTheTurnAndIgnoresTheAnswersVerdict)
{
    CaptureTurnUpsertPayload turn;
    turn.clientId = u"c-1"_s;
    turn.clientCreatedAt = 1714550400123;
    turn.word = u"apple"_s;
    turn.translation = u"苹果"_s;
    turn.savedGroupName = u"收件箱"_s;
    server.enqueue(Response::json(200, R"({"success":false})"));
    await(service.upsertTurn(turn));
    test::expectWireRequest(server.requests().last(),
        { "POST", "/api/capture/timeline", {}, QJsonObject { { u"turn"_s, turn.toJson() } } });

    // Ignoring the verdict is not ignoring the body: an answer without the success key still fails
    // to decode.
    server.enqueue(Response::json(200, R"({"ok":true})"));
    const auto error = errorOf<NetworkError>([&] { await(service.upsertTurn(turn)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
}

// The id is percent-encoded as a single path segment, so a slash in it cannot add a level to the
// path. The replies are an empty 204 and a 200 that is not JSON, and both count as success.
TEST_F(CaptureSyncServiceTest, DeleteAndPatchSendTheIdAsOneSegmentAndIgnoreTheBody)
{
    struct Case {
        QString id;
        QByteArray path;
    };
    // Reserved characters are escaped as well as non-ASCII ones. For the last id, the Chinese
    // character becomes its three UTF-8 bytes, and the question mark, hash and percent sign become
    // %3F, %23 and %25, so none of them starts a query or fragment.
    const Case cases[] = {
        { u"c-1"_s, "/api/capture/timeline/c-1" },
        { u"turn 1"_s, "/api/capture/timeline/turn%201" },
        { u"a/b"_s, "/api/capture/timeline/a%2Fb" },
        { u"../admin"_s, "/api/capture/timeline/..%2Fadmin" },
        { u"中?#%"_s, "/api/capture/timeline/%E4%B8%AD%3F%23%25" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        server.enqueue(Response::text(204, {}));
        await(service.deleteTurn(c.id));
        test::expectWireRequest(server.requests().last(), { "DELETE", c.path, {}, std::nullopt });

        server.enqueue(Response::text(200, "not json at all"));
        await(service.patchTurnSaved(c.id, u"g1"_s, u"收件箱"_s, u"u1"_s));
        test::expectWireRequest(server.requests().last(),
            { "PATCH", c.path, {},
                QJsonObject { { u"savedGroupId"_s, u"g1"_s }, { u"savedGroupName"_s, u"收件箱"_s },
                    { u"savedUnitId"_s, u"u1"_s } } });
    }
}

// Absent values are written as explicit nulls and their keys are kept, so the body has the same
// three keys whatever is passed. Dropping the keys would send a different body, which the
// comparison would catch.
TEST_F(CaptureSyncServiceTest, PatchWritesAbsentValuesAsNulls)
{
    server.setFallback(Response::json(200, "{}"));
    const QJsonValue null(QJsonValue::Null);
    await(service.patchTurnSaved(u"c-1"_s, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(test::parsedBody(server.requests().last().body),
        QJsonObject({ { u"savedGroupId"_s, null }, { u"savedGroupName"_s, null }, { u"savedUnitId"_s, null } }));

    await(service.patchTurnSaved(u"c-1"_s, u"g1"_s, u"词库"_s, std::nullopt));
    EXPECT_EQ(test::parsedBody(server.requests().last().body),
        QJsonObject(
            { { u"savedGroupId"_s, u"g1"_s }, { u"savedGroupName"_s, u"词库"_s }, { u"savedUnitId"_s, null } }));
}

// An empty id, one dot and two dots would change the path even when encoded as a segment, so both
// calls reject them with invalidURL.
TEST_F(CaptureSyncServiceTest, DotSegmentsAreRefusedBeforeSending)
{
    for (const QString &id : { QString(), u"."_s, u".."_s }) {
        SCOPED_TRACE(id.toStdString());
        for (const auto &call :
            std::initializer_list<std::function<QCoro::Task<void>()>> { [&] { return service.deleteTurn(id); },
                [&] { return service.patchTurnSaved(id, std::nullopt, std::nullopt, std::nullopt); } }) {
            const auto error = errorOf<NetworkError>([&] { await(call()); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), NetworkError::Kind::invalidURL);
        }
    }
    // Six calls were made, three ids by two methods, and none reached the server.
    EXPECT_EQ(server.requestCount(), 0);
}

// A 404 surfaces as httpStatus with its code from all four methods, including the two that ignore
// the body of a successful reply.
TEST_F(CaptureSyncServiceTest, FailingStatusesReachTheCallerUnchanged)
{
    server.setFallback(Response::json(404, R"({"code":"NOT_FOUND"})"));
    // The timeline call returns a value, so it is wrapped in a small coroutine that drops it and
    // fits the same function type as the others.
    for (const auto &call : std::initializer_list<std::function<QCoro::Task<void>()>> {
             [&]() -> QCoro::Task<void> { (void)co_await service.fetchTimeline(50); },
             [&] { return service.upsertTurn({}); }, [&] { return service.deleteTurn(u"c-1"_s); },
             [&] { return service.patchTurnSaved(u"c-1"_s, std::nullopt, std::nullopt, std::nullopt); } }) {
        const auto error = errorOf<NetworkError>([&] { await(call()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::httpStatus);
        EXPECT_EQ(error->status(), 404);
    }
    // Four calls made four requests, so a 404 is not retried.
    EXPECT_EQ(server.requestCount(), 4);
}

} // namespace
} // namespace lexo
