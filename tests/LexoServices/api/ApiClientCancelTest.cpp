#include "LexoServices/api/ApiClientFixture.h"

#include "domain/errors/NetworkError.h"
#include "support/WaitFor.h"

#include <QCoro/QCoroTimer>

#include <memory>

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

// A retry waiting out its back-off is in flight too: cancelling ends it at once, before its owner
// goes, rather than when the wait is due.
TEST_F(ApiClientTest, CancellingInFlightEndsARetryWaitingForItsNextAttemptAtOnce)
{
    server.setFallback(Response::json(503, R"({"success":false})"));
    int waitsBegun = 0;
    ApiClient patient(server.baseUrl(), injector, ApiClient::makeShortSession(), ApiClient::Gate {},
        [&waitsBegun](std::chrono::milliseconds) -> QCoro::Task<void> {
            ++waitsBegun;
            co_await QCoro::sleepFor(std::chrono::minutes(10));
        });
    QCoro::Task<QByteArray> waiting = patient.requestData(HTTPMethod::get, QStringLiteral("/flaky"));
    ASSERT_TRUE(test::waitFor([&] { return waitsBegun == 1; }));
    ASSERT_FALSE(waiting.isReady());

    patient.cancelInFlight();
    EXPECT_TRUE(waiting.isReady());
    const auto cancelled = errorOf<NetworkError>([&] { (void)await(std::move(waiting)); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), NetworkError::Kind::cancelled);
    EXPECT_EQ(server.requests().size(), 1) << "no attempt after the cancel";
}

// A client destroyed while a retry waits (its owner went away without cancelling): the wait ends on
// its own later, and the request must then end as cancelled without touching the client again (no
// second header injection, no second request through its freed session).
TEST_F(ApiClientTest, AClientDestroyedDuringARetryWaitEndsTheRequestAsCancelledWhenTheWaitIsDue)
{
    server.setFallback(Response::json(503, R"({"success":false})"));
    test::FakeHeaderInjector ownInjector;
    int waitsBegun = 0;
    auto doomed = std::make_unique<ApiClient>(server.baseUrl(), ownInjector, ApiClient::makeShortSession(),
        ApiClient::Gate {}, [&waitsBegun](std::chrono::milliseconds) -> QCoro::Task<void> {
            ++waitsBegun;
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        });
    QCoro::Task<QByteArray> waiting = doomed->requestData(HTTPMethod::get, QStringLiteral("/flaky"));
    ASSERT_TRUE(test::waitFor([&] { return waitsBegun == 1; }));
    ASSERT_EQ(server.requests().size(), 1);

    doomed.reset();
    ASSERT_TRUE(test::waitFor([&] { return waiting.isReady(); }, 2000));
    const auto cancelled = errorOf<NetworkError>([&] { (void)await(std::move(waiting)); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), NetworkError::Kind::cancelled);
    EXPECT_EQ(ownInjector.forceRefreshFlags.size(), 1);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(waitsBegun, 1);
}

} // namespace
} // namespace lexo
