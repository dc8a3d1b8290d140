#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoPlatform/MonotonicClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

namespace lexo {
namespace {

using ms = std::chrono::milliseconds;

// The real monotonic clock, keeping every requested wait and how long it really took.
class TimedClock final : public Clock {
public:
    struct Wait {
        ms requested;
        ms taken;
    };
    QList<Wait> waits;

    [[nodiscard]] ms now() const override { return m_lastRead = m_clock.now(); }
    [[nodiscard]] QDateTime wallNow() const override { return m_clock.wallNow(); }
    // A wait is asked for as a deadline from the time just read (`sleepFor`): measured from that
    // reading, what was asked is exact however long a loaded machine held the thread in between.
    QCoro::Task<void> sleepUntil(ms deadline) override
    {
        const ms start = m_lastRead;
        co_await m_clock.sleepUntil(deadline);
        waits.append({ deadline - start, m_clock.now() - start });
    }

private:
    MonotonicClock m_clock;
    mutable ms m_lastRead { 0 };
};

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

TEST(SSEClientSoakTest, TwoHundredDroppedConnectionsAreSpacedByThePolicyInFlatMemory)
{
    constexpr int attempts = 200;
    test::LoopbackServer server;
    test::LoopbackServer::Response dropped;
    dropped.dropBeforeHead = true;
    server.setFallback(dropped);
    test::FakeHeaderInjector injector;
    ApiClient api(server.baseUrl(), injector, ApiClient::makeShortSession());
    test::FakeCrashReporter reporter;
    TimedClock clock;
    // The default policy scaled down 250 times: 2 ms doubling up to 16 ms (about 12 ms a wait).
    const ReconnectPolicy policy { 0, 0.002, 0.016, 2.0, 0.5 };
    QLoggingCategory::setFilterRules(QStringLiteral("lexo.sync.info=false\nlexo.sync.critical=false"));
    SSEClient client(api, QStringLiteral("/api/events/stream"), std::nullopt, SSEClient::defaultDegradedThreshold,
        policy, reporter, clock);
    QElapsedTimer elapsed;
    elapsed.start();
    client.start();

    ASSERT_TRUE(test::waitFor([&] { return clock.waits.size() >= 50; }, 30'000));
    const qint64 early = residentKiB();
    ASSERT_TRUE(test::waitFor([&] { return clock.waits.size() >= attempts; }, 60'000));
    const qint64 late = residentKiB();
    client.stop();
    QLoggingCategory::setFilterRules({});

    ms requested { 0 };
    for (int i = 0; i < attempts; ++i) {
        const TimedClock::Wait &wait = clock.waits[i];
        const double capped = std::min(16.0, 2.0 * std::pow(2.0, i));
        // The wait is floored to whole milliseconds: up to 1 ms below the policy's half.
        EXPECT_GE(wait.requested, ms(qint64(capped / 2) - 1)) << i;
        EXPECT_LE(wait.requested, ms(qint64(capped))) << i;
        EXPECT_GE(wait.taken, wait.requested) << i;
        requested += wait.requested;
    }
    // No busy loop: every attempt waited, one connection each, and the time went to the waits.
    EXPECT_GE(elapsed.elapsed(), requested.count());
    // Qt tries a connection closed before any answer once more on its own.
    EXPECT_GE(server.connectionCount(), attempts);
    EXPECT_LE(server.connectionCount(), 2 * attempts + 2);
    EXPECT_EQ(client.state(), SSEConnectionState::disconnected);
    EXPECT_GE(reporter.breadcrumbs.size(), attempts);
    // Each attempt's session and connection are gone when the next begins: keeping them would cost
    // about 64 KiB an attempt; what grows here is the test's own record of requests and breadcrumbs.
    // AddressSanitizer keeps freed memory in quarantine, so resident size says nothing there.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(late - early, 1536) << "resident KiB grew from " << early << " to " << late;
#else
    (void)early;
    (void)late;
#endif
}

} // namespace
} // namespace lexo
