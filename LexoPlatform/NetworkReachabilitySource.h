#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <optional>

namespace lexo {

// Where SystemConnectivity learns whether the network is reachable: the system's network information
// in the application, a fake in tests.
class NetworkReachabilitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None when there is no network information at all.
    [[nodiscard]] virtual std::optional<QNetworkInformation::Reachability> reachability() const = 0;

Q_SIGNALS:
    void reachabilityChanged();
};

} // namespace lexo
