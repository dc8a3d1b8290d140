#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoServices/api/HttpSession.h"
#include "LexoServices/api/TransportError.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace lexo {
namespace {

using test::LoopbackServer;

const QByteArray kQuitBatchPath = "/api/vocabulary/words/details/batch";
// How long the loop runs on for what a network thread might still deliver: a request sent after its
// cancel reaches the server within a few milliseconds.
constexpr int kQuitGraceMs = 500;

QCoro::Task<> probeOnce(std::shared_ptr<HttpSession> session, HttpRequest probe, bool *ended)
{
    try {
        (void)co_await session->data(std::move(probe));
    } catch (const TransportError &) {
        // Refused: the backend is gone.
    }
    *ended = true;
}

// Runs the event loop until a request of its own to `url` has ended, answered or refused, the way a
// nested loop or a test's wait runs it: what was deleted later stays until its own loop deletes it, as
// the replies of the teardown do until the next test's first wait.
void runUntilAProbeEnds(const QUrl &url)
{
    HttpRequest probe;
    probe.url = url;
    bool ended = false;
    QCoro::Task<> probing = probeOnce(HttpSession::create(SessionProfile {}), probe, &ended);
    ASSERT_TRUE(test::waitFor([&] { return ended; }));
}

// Messages Qt itself logged (the application's own categories aside).
QStringList messagesFromQt(const test::LogCapture &log)
{
    QStringList messages;
    for (const test::LogCapture::Entry &entry : log.entries()) {
        if (!entry.category.startsWith(QStringLiteral("lexo.")))
            messages.append(entry.category + QStringLiteral(": ") + entry.message);
    }
    return messages;
}

// At quit the application closes its live sync, then cancels what its main client has in flight (here a
// request with a body begun in the same turn, which Qt starts only from the event loop), then goes;
// the backend stays, or goes as a test's server does. The cancelled request never reaches the network,
// and Qt finds nothing wrong with any reply (a reply given a second error is "an internal problem").
TEST(LiveSyncQuit, TheQuitClosesTheEventStreamAndSendsNothingItCancelled)
{
    struct Case {
        const char *name;
        bool backendGoes;
    };
    const Case cases[] = { { "the backend stays", false }, { "the backend goes with the application", true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        auto server = std::make_unique<LoopbackServer>();
        server->setHandler([](const LoopbackServer::Request &request) {
            if (request.path == "/api/events/stream")
                return LoopbackServer::Response::eventStream({ "data: hello\n\n" });
            return LoopbackServer::Response::json(200, R"({"success":true,"data":{"items":[]}})");
        });
        test::FakeHeaderInjector injector;
        ApiClient api { server->baseUrl(), injector, ApiClient::makeShortSession() };
        test::FakeCrashReporter reporter;
        test::ManualClock clock;
        auto liveSync = std::make_unique<SSEClient>(api, QStringLiteral("/api/events/stream"), std::nullopt,
            SSEClient::defaultDegradedThreshold, SSEClient::defaultPolicy(), reporter, clock);
        test::StreamRecorder<SSEEvent> events(liveSync->events());
        liveSync->start();
        ASSERT_TRUE(test::waitFor([&] { return !events.values().isEmpty(); })) << "the event stream is open";

        QCoro::Task<QByteArray> batch = api.requestData(HTTPMethod::post, QString::fromLatin1(kQuitBatchPath),
            std::nullopt, QJsonObject { { "unitIds", QJsonArray { "u-1" } } });
        ASSERT_FALSE(batch.isReady());
        liveSync.reset();
        api.cancelInFlight();
        ASSERT_TRUE(batch.isReady());
        const QUrl probe = server->url(QStringLiteral("/probe"));
        if (c.backendGoes)
            server.reset();
        runUntilAProbeEnds(probe);
        const auto batchSent = [&] {
            const QList<LoopbackServer::Request> requests
                = server ? server->requests() : QList<LoopbackServer::Request> {};
            return std::any_of(requests.cbegin(), requests.cend(),
                [](const LoopbackServer::Request &request) { return request.path == kQuitBatchPath; });
        };
        // The cancelled request would go out on a network thread of its own, its body handed over by
        // this thread's loop: the loop runs on while such a thread could still be at work.
        (void)test::waitFor([&] { return batchSent() || !messagesFromQt(log).isEmpty(); }, kQuitGraceMs);
        EXPECT_FALSE(batchSent()) << "a cancelled request went out";
        EXPECT_TRUE(messagesFromQt(log).isEmpty()) << messagesFromQt(log).join(u'\n').toStdString();
    }
}

} // namespace
} // namespace lexo
