#pragma once

#include "LexoPlatform/ConnectivityWatching.h"

namespace lexo {

// Connectivity as the system's network information reports it (NetworkManager on Linux). Without
// such a backend the state is unknown and never reads as offline.
class SystemConnectivity final : public ConnectivityWatching {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);

    [[nodiscard]] bool isOffline() const override;
};

} // namespace lexo
