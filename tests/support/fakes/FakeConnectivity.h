#pragma once

#include "LexoPlatform/ConnectivityWatching.h"

namespace lexo::test {

// The network as the test sets it; each setOffline reports a change, as the system's watcher does.
class FakeConnectivity final : public ConnectivityWatching {
public:
    explicit FakeConnectivity(bool offline = false)
        : m_offline(offline)
    {
    }

    [[nodiscard]] bool isOffline() const override { return m_offline; }
    void setOffline(bool offline)
    {
        m_offline = offline;
        Q_EMIT changed();
    }

private:
    bool m_offline;
};

} // namespace lexo::test
