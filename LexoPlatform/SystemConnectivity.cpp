#include "SystemConnectivity.h"

#include "LexoPlatform/LexoLog.h"

#include <QNetworkInformation>

namespace lexo {

SystemConnectivity::SystemConnectivity(QObject *parent)
    : ConnectivityWatching(parent)
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        LexoLog::info(LexoLog::network(), u"No network information backend · offline waits disabled");
        return;
    }
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
        &ConnectivityWatching::changed);
}

bool SystemConnectivity::isOffline() const
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    return information && information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace lexo
