#pragma once

#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/sync/StreamRecorder.h"
#include "support/ManualClock.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoServices/sync/SSEClient.h"
#include "LexoServices/sync/SyncPresentation.h"
#include "LexoServices/sync/VocabularyEvent.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lexo {

inline void PrintTo(SSEConnectionState state, std::ostream *os)
{
    constexpr const char *names[] = { "disconnected", "connecting", "connected", "degraded" };
    *os << names[int(state)];
}

inline void PrintTo(SyncPresentation value, std::ostream *os)
{
    constexpr const char *names[] = { "silent", "connecting", "degraded", "offline" };
    *os << names[int(value)];
}

inline void PrintTo(const VocabularyEvent &event, std::ostream *os)
{
    *os << rawValue(event.type).toStdString() << " word=" << event.wordId.value_or("-").toStdString();
}

inline void PrintTo(const SSEEvent &event, std::ostream *os)
{
    *os << "{" << event.type.toStdString() << ", " << event.data.toStdString() << "}";
}

namespace test {

// The live-sync parts against a loopback server: the API client with a recording header injector, a
// crash reporter that keeps breadcrumbs, a hand-driven clock and a log capture.
class LiveSyncTest : public ::testing::Test {
protected:
    using Response = LoopbackServer::Response;
    using ms = std::chrono::milliseconds;

    LoopbackServer server;
    FakeHeaderInjector injector;
    ApiClient api { server.baseUrl(), injector, ApiClient::makeShortSession() };
    FakeCrashReporter reporter;
    ManualClock clock;
    LogCapture log;

    [[nodiscard]] std::unique_ptr<SSEClient> makeClient(ReconnectPolicy policy = SSEClient::defaultPolicy())
    {
        return std::make_unique<SSEClient>(api, QStringLiteral("/api/events/stream"),
            QList<QueryItem> { { QStringLiteral("sessionId"), QStringLiteral("SESSION-1") } },
            SSEClient::defaultDegradedThreshold, policy, reporter, clock);
    }

    // A started client on a held event stream (every request gets one), with a reader of its events.
    struct Reading {
        std::unique_ptr<SSEClient> client;
        StreamRecorder<SSEEvent> events;
    };
    [[nodiscard]] Reading startReading()
    {
        server.setFallback(Response::eventStream());
        auto client = makeClient();
        StreamRecorder<SSEEvent> events(client->events());
        client->start();
        EXPECT_TRUE(server.waitForHeldStreams(1));
        return { std::move(client), std::move(events) };
    }

    // Waits until the client sleeps between attempts, having made `requests` requests.
    [[nodiscard]] bool waitForBackoff(int requests)
    {
        return waitFor([&] { return clock.sleeperCount() > 0 && server.requestCount() == requests; });
    }

    // The delay range of the wait after `failures` failures in a row with the default policy, in ms.
    static std::pair<ms, ms> delayRange(int failures)
    {
        const double capped = std::min(30.0, 0.5 * std::pow(2.0, failures - 1));
        return { ms(qint64(capped * 500)), ms(qint64(capped * 1000)) };
    }

    [[nodiscard]] int logCount(const QString &text) const { return log.count(text, QStringLiteral("lexo.sync")); }
};

} // namespace test
} // namespace lexo
