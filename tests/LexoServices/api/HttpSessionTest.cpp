#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/HttpRequest.h"
#include "LexoServices/api/HttpTransfer.h"

#include "support/Await.h"
#include "support/LoopbackServer.h"
#include "support/Settle.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lexo {
namespace {

using test::LoopbackServer;

HttpRequest sessionGet(const LoopbackServer &server)
{
    HttpRequest request;
    request.url = server.url(QStringLiteral("/api/ping"));
    return request;
}

// Waits for what the server's own thread sees, without running this thread's event loop: whatever
// this thread left to that loop stays undone meanwhile, as it does once an application's loop has
// ended.
bool holdsWithoutThisThreadsLoop(const std::function<bool()> &condition, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Fetches through a session it holds alone: its last owner lets go where the reader resumes, inside
// the reply's own signal.
QCoro::Task<> fetchHoldingTheSession(std::shared_ptr<HttpSession> session, HttpRequest request, int &status)
{
    const HttpSession::Fetched fetched = co_await session->data(std::move(request));
    status = fetched.response ? fetched.response->statusCode : 0;
}

// Through a session it holds alone: two requests at once (two connections, kept open after), then a
// stream read until it ends or fails; `opened` is the stream's transfer while it runs.
QCoro::Task<> streamHoldingTheSession(
    std::shared_ptr<HttpSession> session, const LoopbackServer &server, HttpTransfer *&opened, bool &ended)
{
    QCoro::Task<HttpSession::Fetched> first = session->data(sessionGet(server));
    QCoro::Task<HttpSession::Fetched> second = session->data(sessionGet(server));
    co_await std::move(first);
    co_await std::move(second);
    HttpRequest stream;
    stream.url = server.url(QStringLiteral("/events"));
    std::unique_ptr<HttpTransfer> transfer = co_await session->open(std::move(stream));
    session.reset(); // the transfer holds it now
    opened = transfer.get();
    try {
        while (!(co_await transfer->read()).isEmpty()) { }
    } catch (...) {
    }
    opened = nullptr;
    ended = true;
}

TEST(HttpSession, ASessionLetGoOutsideItsRepliesClosesItsConnectionsAtOnce)
{
    LoopbackServer server;
    server.setFallback(LoopbackServer::Response::json(200, R"({"ok":true})"));
    std::shared_ptr<HttpSession> session = HttpSession::create({});
    const HttpSession::Fetched fetched = test::await(session->data(sessionGet(server)));
    ASSERT_TRUE(fetched.response);
    EXPECT_EQ(fetched.response->statusCode, 200);
    // The connection stays open for the next request.
    ASSERT_TRUE(server.waitFor([&] { return server.openConnectionCount() == 1; }));
    ASSERT_EQ(server.peerClosedCount(), 0);

    // An owner destroyed after the application's loop has ended: nothing runs that loop again.
    session.reset();
    EXPECT_TRUE(holdsWithoutThisThreadsLoop([&] { return server.peerClosedCount() == 1; }));
}

TEST(HttpSession, ASessionLetGoInsideItsReplysSignalGoesWithTheNextPassOfTheLoop)
{
    LoopbackServer server;
    server.setFallback(LoopbackServer::Response::json(200, R"({"ok":true})"));
    int status = 0;
    {
        QCoro::Task<> fetching = fetchHoldingTheSession(HttpSession::create({}), sessionGet(server), status);
        Q_UNUSED(fetching) // runs on alone, and the session with it
    }
    ASSERT_TRUE(server.waitFor([&] { return status != 0; }));
    EXPECT_EQ(status, 200);
    test::settle();
    EXPECT_TRUE(server.waitFor([&] { return server.peerClosedCount() == 1; }));
}

TEST(HttpSession, ASessionItsCancelledReaderLetsGoClosesItsConnectionsAsTheCancelReturns)
{
    LoopbackServer server;
    server.setHandler([](const LoopbackServer::Request &request) {
        if (request.path == "/events")
            return LoopbackServer::Response::eventStream({ "data: a\n\n" });
        // Answered late, so that however slow the machine the second request finds the first
        // connection busy and opens its own.
        LoopbackServer::Response answer = LoopbackServer::Response::json(200, R"({"ok":true})");
        answer.delayMs = 300;
        return answer;
    });
    HttpTransfer *opened = nullptr;
    bool ended = false;
    {
        QCoro::Task<> streaming = streamHoldingTheSession(HttpSession::create({}), server, opened, ended);
        Q_UNUSED(streaming) // runs on alone, and the session with it
    }
    ASSERT_TRUE(server.waitFor([&] { return opened != nullptr && server.heldStreamCount() == 1; }));
    ASSERT_EQ(server.openConnectionCount(), 2);

    // An owner going away cancels the stream: the reader ends inside the reply's signal, and lets the
    // session go there. Nothing runs this thread's loop afterwards; the idle connection closes too.
    opened->cancel();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(holdsWithoutThisThreadsLoop([&] { return server.peerClosedCount() == 2; }));
}

} // namespace
} // namespace lexo
