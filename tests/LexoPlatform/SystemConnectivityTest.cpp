/*
 * Drives the connectivity watcher with a fake source of network information and checks what it
 * reports as offline. A test sets a reachability on the fake, which signals the change, and the
 * watcher must pass the signal on and answer from the new value. Only Disconnected counts as
 * offline; a missing value does not.
 */
#include "LexoPlatform/SystemConnectivity.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Reachability = QNetworkInformation::Reachability;

// Network information the test sets, reporting each change as the system's does.
class FakeReachability final : public NetworkReachabilitySource {
public:
    explicit FakeReachability(std::optional<Reachability> initial)
        : m_value(initial)
    {
    }

    [[nodiscard]] std::optional<Reachability> reachability() const override { return m_value; }

    void set(std::optional<Reachability> value)
    {
        // Stored before the signal, so a listener that asks back gets the new value.
        m_value = value;
        Q_EMIT reachabilityChanged();
    }

private:
    std::optional<Reachability> m_value;
};

TEST(SystemConnectivity, FollowsTheSourceAndReadsOfflineOnlyWhenDisconnected)
{
    auto owned = std::make_unique<FakeReachability>(Reachability::Online);
    // The watcher takes ownership below; this pointer stays usable for as long as the watcher
    // lives.
    FakeReachability *source = owned.get();
    SystemConnectivity connectivity(std::move(owned));
    int changes = 0;
    QObject::connect(&connectivity, &ConnectivityWatching::changed, [&] { ++changes; });
    EXPECT_FALSE(connectivity.isOffline());

    struct Step {
        std::optional<Reachability> reachability;
        bool offline;
    };
    const Step steps[] = {
        { Reachability::Disconnected, true },
        { Reachability::Local, false }, // a local network only still lets a request try
        { Reachability::Disconnected, true },
        { Reachability::Unknown, false },
        { Reachability::Site, false },
        { std::nullopt, false }, // the information went away: unknown, never offline
        { Reachability::Online, false },
    };
    int step = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(step);
        source->set(s.reachability);
        // Each report is passed on once, even when the answer stays the same: Unknown to Site is
        // false both times and still counts.
        EXPECT_EQ(changes, ++step);
        EXPECT_EQ(connectivity.isOffline(), s.offline);
    }
}

TEST(SystemConnectivity, WithoutNetworkInformationNeverReadsOffline)
{
    SystemConnectivity connectivity(std::make_unique<FakeReachability>(std::nullopt));
    EXPECT_FALSE(connectivity.isOffline());
}

} // namespace
} // namespace lexo
