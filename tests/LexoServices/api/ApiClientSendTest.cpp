/*
 * Scripts answers on a loopback server and checks how ApiClient's one-shot requests react: which
 * failures are retried, in what order, and which error finally comes out. A test queues responses
 * first and then sends, because a send runs to its end before returning. The outcome is read back
 * from state shared through the fixture: the server counts requests, the injector records one flag
 * per header injection, waits holds the back-off delays and log holds the messages. Two recovery
 * paths for 401, a handler run and a forced token refresh, sit beside the timed retries for
 * transient failures, and several tests pin how these combine.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

namespace lexo {
namespace {

using test::ApiClientTest;
using test::await;
using test::errorOf;

// An ordinary path without "sync-user" in it, so a USER_NOT_SYNCED answer on it is open to the
// recovery handler.
const QString path = QStringLiteral("/api/vocabulary/tag-systems");

TEST_F(ApiClientTest, TransientStatusIsRetriedWithBackOff)
{
    // The two failures have different bodies from the success, so the final comparison proves that
    // the third answer is the one returned.
    server.enqueue(Response::json(503, R"({"e":1})"));
    server.enqueue(Response::json(503, R"({"e":2})"));
    server.enqueue(Response::json(200, R"({"ok":true})"));

    EXPECT_EQ(send(HTTPMethod::get, path), R"({"ok":true})");
    EXPECT_EQ(server.requestCount(), 3);
    // A retry is logged when it fails itself. The first 503 is the original answer, the second is
    // retry 1 and gets the message, and retry 2 succeeds, so one message remains.
    EXPECT_EQ(
        log.count(QStringLiteral("Retry attempt 1 failed · code=network.http_503"), QStringLiteral("lexo.network")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Retry attempt")), 1);
    // A hard assertion, since the lines below index into the list.
    ASSERT_EQ(waits.size(), 2);
    // The bounds fit a delay that doubles per retry and may be shortened by up to 30 percent: 1000
    // ms gives 700 to 1000, and 2000 ms gives 1400 to 2000.
    EXPECT_GE(waits[0].count(), 700);
    EXPECT_LE(waits[0].count(), 1000);
    EXPECT_GE(waits[1].count(), 1400);
    EXPECT_LE(waits[1].count(), 2000);
}

TEST_F(ApiClientTest, PersistentTransientStatusEndsWithTheLastAnswer)
{
    // Three different statuses make the answers tell themselves apart: the error must carry 503
    // from the last one, not 429 from the first.
    for (const int status : { 429, 500, 503 })
        server.enqueue(Response::json(status, QByteArray::number(status)));

    const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::httpStatus);
    EXPECT_EQ(error->status(), 503);
    EXPECT_EQ(error->body(), u"503");
    EXPECT_EQ(server.requestCount(), 3);
    // Retry 1 received the 500 and retry 2 the 503. The opening 429 is not a retry and has no such
    // message.
    EXPECT_TRUE(log.contains(QStringLiteral("Retry attempt 1 failed · code=network.http_500")));
    EXPECT_TRUE(log.contains(QStringLiteral("Retry attempt 2 failed · code=network.http_503")));
    // Three attempts have two gaps, so no delay follows the final failure.
    EXPECT_EQ(waits.size(), 2);
}

// Statuses outside the transient set are reported after a single request, with the response body
// attached when it can be decoded.
TEST_F(ApiClientTest, OtherStatusesFailAtOnce)
{
    struct Case {
        int status;
        QByteArray body;
        // An empty optional means the body was not valid UTF-8. An empty body is still a body and
        // compares equal to an empty string, so the two cases must stay distinct.
        std::optional<QString> expectedBody;
    };
    const Case cases[] = {
        { 404, R"({"code":"VALIDATION_ERROR"})", QStringLiteral(R"({"code":"VALIDATION_ERROR"})") },
        { 422, "invalid \xff\xfe utf8", std::nullopt },
        { 400, "", QString() },
    };
    for (const Case &c : cases) {
        // The cases share one server, so the request count is compared with its value before the
        // case.
        const int before = server.requestCount();
        server.enqueue(Response::json(c.status, c.body));
        const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->body(), c.expectedBody) << c.status;
        EXPECT_EQ(server.requestCount(), before + 1);
    }
    // Checked after the loop, so it covers all three cases together.
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("Retry attempt")));
}

// Once the client is inside its transient retries, a 401 is simply a final status: it surfaces as
// a NetworkError, forces no token refresh and is not logged as a failed retry.
TEST_F(ApiClientTest, RetryAnsweredWithANonTransientStatusStopsWithoutLog)
{
    server.enqueue(Response::json(502, "{}"));
    server.enqueue(Response::json(401, "{}"));
    const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 401);
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("Retry attempt")));
    // Two requests, two ordinary injections; a true here would mean the 401 had started the
    // refresh path.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, false }));
}

TEST_F(ApiClientTest, UserNotSyncedRunsTheRecoveryHandlerOnceThenRetries)
{
    int handled = 0;
    client.setRecoveryHandler([&]() -> QCoro::Task<void> {
        ++handled;
        // Proves the order: the handler runs after the first answer has arrived and before the
        // retry leaves.
        EXPECT_EQ(server.requestCount(), 1);
        co_return;
    });
    server.enqueue(Response::json(401, R"({"code":"USER_NOT_SYNCED"})"));
    server.enqueue(Response::json(200, R"({"ok":true})"));

    EXPECT_EQ(send(HTTPMethod::get, path), R"({"ok":true})");
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(server.requestCount(), 2);
    // The retry after the handler asks for headers again but does not force a new token, which
    // sets this path apart from the one for other 401s.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, false }));
    EXPECT_EQ(
        log.count(QStringLiteral("401 USER_NOT_SYNCED · self-heal sync-user + retry"), QStringLiteral("lexo.auth")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("force refreshing")));
}

// Each case breaks one condition for the recovery handler: a handler is installed, the path does
// not contain the sync-user route, the body is JSON, and the code matches exactly, including case.
// With any of them missing, the client falls back to one retry with a forced refresh.
TEST_F(ApiClientTest, Other401sGetOneForcedRefreshRetry)
{
    struct Case {
        const char *name;
        bool installHandler;
        QString path;
        QByteArray body;
    };
    const Case cases[] = {
        { "no handler", false, path, R"({"code":"USER_NOT_SYNCED"})" },
        { "sync-user path", true, QStringLiteral("/api/auth/sync-user"), R"({"code":"USER_NOT_SYNCED"})" },
        { "path containing sync-user", true, QStringLiteral("/v2/api/auth/sync-user?x"),
            R"({"code":"USER_NOT_SYNCED"})" },
        { "body not JSON", true, path, "USER_NOT_SYNCED" },
        { "other code", true, path, R"({"code":"user_not_synced"})" },
    };
    for (const Case &c : cases) {
        // A server and injector per case restart the request count and the token numbering, so the
        // retry can be expected to carry exactly token-2.
        test::LoopbackServer local;
        test::FakeHeaderInjector fresh;
        ApiClient api(local.baseUrl(), fresh, ApiClient::makeShortSession());
        int handled = 0;
        if (c.installHandler) {
            api.setRecoveryHandler([&]() -> QCoro::Task<void> {
                ++handled;
                co_return;
            });
        }
        local.enqueue(Response::json(401, c.body));
        local.enqueue(Response::json(200, R"({"ok":true})"));
        // Sent as a POST, which shows that the refresh retry is not limited to GET.
        EXPECT_EQ(await(api.requestData(HTTPMethod::post, c.path)), R"({"ok":true})") << c.name;
        EXPECT_EQ(handled, 0) << c.name;
        EXPECT_EQ(fresh.forceRefreshFlags, (QList<bool> { false, true })) << c.name;
        const auto requests = local.requests();
        ASSERT_EQ(requests.size(), 2) << c.name;
        // The flag shows that a refresh was requested; this header shows that its result really
        // reached the second request.
        EXPECT_EQ(requests[1].header("Authorization"), "Bearer token-2") << c.name;
    }
}

// A second 401, after the forced refresh, ends the attempt as an AuthError instead of a
// NetworkError with status 401.
TEST_F(ApiClientTest, Repeated401EndsAsTokenExpired)
{
    server.enqueue(Response::json(401, "{}"));
    server.enqueue(Response::json(401, "{}"));
    const auto error = errorOf<AuthError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AuthError::Kind::tokenExpired);
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, true }));
    EXPECT_EQ(
        log.count(QStringLiteral("401 received · force refreshing token + retry"), QStringLiteral("lexo.auth")), 1);
    // The refresh retry goes out without any back-off delay.
    EXPECT_TRUE(waits.isEmpty());
}

TEST_F(ApiClientTest, SelfHealThenForcedRefreshThenTransientRetries)
{
    int handled = 0;
    client.setRecoveryHandler([&]() -> QCoro::Task<void> {
        ++handled;
        co_return;
    });
    // Traced through: the 401 runs the handler, the plain retry gets a 500, the forced-refresh
    // retry gets a 500, and two transient retries get the last two, which makes five requests.
    server.enqueue(Response::json(401, R"({"code":"USER_NOT_SYNCED"})"));
    for (int i = 0; i < 4; ++i)
        server.enqueue(Response::json(500, "{}"));

    const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 500);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(server.requestCount(), 5);
    // The true in third place marks the forced refresh. It follows even though the retry after the
    // handler was answered 500 rather than 401, and the transient retries after it go back to
    // ordinary injections.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, false, true, false, false }));
}

TEST_F(ApiClientTest, SelfHealRetryAnswered401GetsTheForcedRefresh)
{
    client.setRecoveryHandler([]() -> QCoro::Task<void> { co_return; });
    server.enqueue(Response::json(401, R"({"code":"USER_NOT_SYNCED"})"));
    // The same body as the first answer, yet it now leads to the forced refresh: a second run of
    // the recovery path would have added another unforced injection.
    server.enqueue(Response::json(401, R"({"code":"USER_NOT_SYNCED"})"));
    server.enqueue(Response::json(401, "{}"));
    const auto error = errorOf<AuthError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, false, true }));
}

TEST_F(ApiClientTest, DroppedConnectionIsRetriedLikeALostNetwork)
{
    // The status line says 200, but the connection drops after 10 of 2000 bytes. The partial body
    // must be discarded and the request repeated.
    Response dropped = Response::json(200, QByteArray(2000, 'x'));
    dropped.dropAfterBodyBytes = 10;
    server.enqueue(dropped);
    server.enqueue(Response::json(200, R"({"ok":true})"));
    EXPECT_EQ(send(HTTPMethod::get, path), R"({"ok":true})");
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(waits.size(), 1);

    for (int i = 0; i < 3; ++i)
        server.enqueue(dropped);
    const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::noConnection);
    // Both messages come from the second send, whose two retries failed. The first send's only
    // retry succeeded and logged nothing.
    EXPECT_EQ(log.count(QStringLiteral("code=network.no_connection")), 2);
}

TEST_F(ApiClientTest, BodyShortOfItsLengthIsALostConnection)
{
    // The server promises 100 bytes, sends 10 and closes cleanly.
    Response cut = Response::text(200, "0123456789", "application/json");
    // Close framing with a hand-set Content-Length lets the declared length disagree with what is
    // sent. The missing bytes are then the only sign of the loss.
    cut.framing = test::LoopbackServer::Framing::Close;
    cut.header("Content-Length", "100");
    server.setFallback(cut);

    const auto error = errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::noConnection);
    // The fallback gives every attempt the same cut answer, so all three are used up.
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(ApiClientTest, TimeoutsAreTimeoutsNotCancellations)
{
    // The 150 ms limit is a tenth of the server's 1500 ms delay. The sleep function returns at
    // once, so back-off adds nothing to the test's run time.
    ApiClient slow(server.baseUrl(), injector, ApiClient::makeSession(std::chrono::milliseconds(150), std::nullopt), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    Response late = Response::json(200, "{}");
    late.delayMs = 1500;
    server.setFallback(late);

    const auto error = errorOf<NetworkError>([&] { (void)await(slow.requestData(HTTPMethod::get, path)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::timeout);
    EXPECT_EQ(error->url(), slow.baseURL().toString() + path);
    EXPECT_EQ(log.count(QStringLiteral("code=network.timeout")), 2);
}

TEST_F(ApiClientTest, TotalTransferTimeIsLimited)
{
    // Forty chunks 50 ms apart take about 2000 ms: well past the 300 ms total limit but below the
    // 5000 ms one, so the error can only come from the total limit.
    ApiClient limited(server.baseUrl(), injector,
        ApiClient::makeSession(std::chrono::milliseconds(5000), std::chrono::milliseconds(300)), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    // Data keeps flowing, so only the total limit can end the transfer.
    server.setFallback(Response::stream(QList<QByteArray>(40, "x"), 50, "application/json"));
    const auto error = errorOf<NetworkError>([&] { (void)await(limited.requestData(HTTPMethod::get, path)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::timeout);
}

TEST_F(ApiClientTest, UnreachableServerMapsToATransientNetworkError)
{
    // The port number is taken from a server that is destroyed at the end of the inner block, so
    // nothing listens there when the client connects.
    quint16 port = 0;
    {
        test::LoopbackServer closed;
        port = closed.port();
    }
    ApiClient api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), injector, ApiClient::makeShortSession(), {},
        [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            waits.append(d);
            co_return;
        });
    const auto error = errorOf<NetworkError>([&] { (void)await(api.requestData(HTTPMethod::get, path)); });
    ASSERT_TRUE(error);
    // A refused connection has kind unknown rather than noConnection, but it is still treated as
    // transient, as the two waits below show.
    EXPECT_EQ(error->kind(), NetworkError::Kind::unknown);
    EXPECT_EQ(waits.size(), 2);
    EXPECT_EQ(log.count(QStringLiteral("code=network.unknown")), 2);
}

TEST_F(ApiClientTest, EverySendIsOneSignpostInterval)
{
    server.enqueue(Response::json(200, "{}"));
    server.enqueue(Response::json(404, "{}"));
    // Both 503s and the 200 after them belong to the third send, so five responses make three
    // intervals. The 404 shows that a failing send closes its interval too.
    server.enqueue(Response::json(503, "{}"));
    server.enqueue(Response::json(503, "{}"));
    server.enqueue(Response::json(200, "{}"));
    (void)send(HTTPMethod::get, path);
    (void)errorOf<NetworkError>([&] { send(HTTPMethod::get, path); });
    (void)send(HTTPMethod::get, path);
    EXPECT_EQ(log.count(QStringLiteral("signpost begin · apiRequest"), QStringLiteral("lexo.perf")), 3);
    EXPECT_EQ(log.count(QStringLiteral("signpost end · apiRequest"), QStringLiteral("lexo.perf")), 3);
}

} // namespace
} // namespace lexo
