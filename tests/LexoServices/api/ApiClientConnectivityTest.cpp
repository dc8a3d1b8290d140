/*
 * Checks that a client whose session watches connectivity holds its requests and streams back
 * while offline. The tests start a call, let the event loop settle, and see that the server got
 * nothing. Reporting the network as back releases the call, and a call still held when its time
 * limit runs out fails as a timeout without being sent.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "support/fakes/FakeConnectivity.h"

#include "domain/errors/NetworkError.h"

#include "support/Settle.h"

#include <QCoreApplication>

namespace lexo {
namespace {

using test::await;
using test::errorOf;
using ApiClientConnectivityResponse = test::LoopbackServer::Response;

class ConnectivityTest : public ::testing::Test {
protected:
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    // The fake starts offline, so calls are held until a test calls setOffline(false).
    test::FakeConnectivity connectivity { true };

    ApiClient clientWith(std::shared_ptr<HttpSession> session)
    {
        // The retry wait returns at once, so a retry would not slow a test down.
        return ApiClient(server.baseUrl(), injector, std::move(session), {},
            [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    }
};

TEST_F(ConnectivityTest, RequestMadeOfflineWaitsForTheNetwork)
{
    server.setFallback(ApiClientConnectivityResponse::json(200, R"({"ok":true})"));
    ApiClient client = clientWith(ApiClient::makeShortSession(&connectivity));
    bool done = false;
    QByteArray body;
    auto run = [&]() -> QCoro::Task<void> {
        body = co_await client.requestData(HTTPMethod::get, QStringLiteral("/api/x"));
        done = true;
    };
    // The task runs up to its first suspension right here. It uses the captures stored in run, so
    // run has to outlive it.
    QCoro::Task<void> running = run();
    // Waiting on the watcher is a suspension, not a timer: a pass of the event loop shows it.
    test::settle();
    EXPECT_FALSE(done);
    EXPECT_EQ(server.requestCount(), 0);

    // Being told again that it is offline must not wake the waiting request.
    connectivity.setOffline(true);
    test::settle();
    EXPECT_EQ(server.requestCount(), 0);

    connectivity.setOffline(false);
    await(std::move(running));
    EXPECT_TRUE(done);
    EXPECT_EQ(body, R"({"ok":true})");
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ConnectivityTest, OfflineBeyondTheTotalLimitTimesOutWithoutSending)
{
    // The network does not come back in this test, so the 100 ms limit ends the wait long before
    // the 15 s one could.
    ApiClient client
        = clientWith(ApiClient::makeSession(std::chrono::seconds(15), std::chrono::milliseconds(100), &connectivity));
    const auto error
        = errorOf<NetworkError>([&] { (void)await(client.requestData(HTTPMethod::get, QStringLiteral("/api/x"))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::timeout);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ConnectivityTest, StreamsOfAWatchingClientWaitToo)
{
    server.setFallback(ApiClientConnectivityResponse::stream({ "a\n", "b\n" }));
    ApiClient client = clientWith(ApiClient::makeShortSession(&connectivity));
    auto opening = test::collect(client.streamLines(HTTPMethod::get, QStringLiteral("/api/stream")));
    test::settle();
    EXPECT_EQ(server.requestCount(), 0);
    connectivity.setOffline(false);
    EXPECT_EQ(await(std::move(opening)).lines, (QStringList { "a", "b" }));
}

} // namespace
} // namespace lexo
