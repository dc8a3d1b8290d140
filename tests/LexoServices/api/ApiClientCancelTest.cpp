#include "LexoServices/api/ApiClientFixture.h"

#include "domain/errors/NetworkError.h"

namespace lexo {
namespace {

using test::ApiClientTest;
using test::await;
using test::errorOf;

// The owner of a client cancels what is in flight before it destroys the callers: each caller must
// have resumed by the time the call returns, so none is left to resume into a destroyed object.
TEST_F(ApiClientTest, CancellingInFlightEndsEveryWaitingCallerAtOnceAndEveryLaterRequest)
{
    Response slow = Response::json(200, R"({"ok":true})");
    slow.delayMs = 60'000;
    server.setFallback(slow);
    QCoro::Task<QByteArray> waiting = client.requestData(HTTPMethod::get, QStringLiteral("/slow"));
    QCoro::Task<LineStream> opening = client.streamLines(HTTPMethod::get, QStringLiteral("/stream"));
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_FALSE(waiting.isReady());
    ASSERT_FALSE(opening.isReady());

    client.cancelInFlight();
    EXPECT_TRUE(waiting.isReady());
    EXPECT_TRUE(opening.isReady());
    const auto cancelled = errorOf<NetworkError>([&] { (void)await(std::move(waiting)); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), NetworkError::Kind::cancelled);
    const auto cancelledStream = errorOf<NetworkError>([&] { (void)await(std::move(opening)); });
    ASSERT_TRUE(cancelledStream);
    EXPECT_EQ(cancelledStream->kind(), NetworkError::Kind::cancelled);
    EXPECT_TRUE(waits.isEmpty()) << "a cancelled request is not retried: " << waits.size();

    // Requests and streams begun afterwards end the same way.
    const auto later = errorOf<NetworkError>([&] { (void)send(HTTPMethod::get, QStringLiteral("/later")); });
    ASSERT_TRUE(later);
    EXPECT_EQ(later->kind(), NetworkError::Kind::cancelled);
    const auto laterStream
        = errorOf<NetworkError>([&] { (void)await(client.streamLines(HTTPMethod::get, QStringLiteral("/stream"))); });
    ASSERT_TRUE(laterStream);
    EXPECT_EQ(laterStream->kind(), NetworkError::Kind::cancelled);
    EXPECT_TRUE(waits.isEmpty()) << waits.size();
}

} // namespace
} // namespace lexo
