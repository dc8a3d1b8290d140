#pragma once

#include "LexoPlatform/ConnectivityWatching.h"
#include "LexoPlatform/NetworkReachabilitySource.h"

#include <memory>

namespace lexo {

// Connectivity as the system's network information reports it (NetworkManager on Linux). Offline
// only when the source reports the network disconnected; without network information the state is
// unknown and never reads as offline. Emits changed() with every change of reachability.
class SystemConnectivity final : public ConnectivityWatching {
    Q_OBJECT
public:
    // Reads the system's network information.
    explicit SystemConnectivity(QObject *parent = nullptr);
    explicit SystemConnectivity(std::unique_ptr<NetworkReachabilitySource> source, QObject *parent = nullptr);
    ~SystemConnectivity() override;

    [[nodiscard]] bool isOffline() const override;

private:
    std::unique_ptr<NetworkReachabilitySource> m_source;
};

} // namespace lexo
