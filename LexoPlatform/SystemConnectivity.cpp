/*
 * Answers whether the network is down by asking a NetworkReachabilitySource on every call, so no
 * state is cached here. The default constructor delegates with a source built on
 * QNetworkInformation, and the other accepts any source; both forward its change signal as
 * changed().
 */
#include "SystemConnectivity.h"

#include "LexoPlatform/LexoLog.h"

namespace lexo {
namespace {

// The system's network information, when a backend with reachability can be loaded.
class SystemReachability final : public NetworkReachabilitySource {
public:
    SystemReachability()
    {
        // A backend loaded earlier in the process is used as it is; loading is tried only when
        // there is none.
        if (!QNetworkInformation::instance()
            && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            LexoLog::info(LexoLog::network(), u"No network information backend · offline waits disabled");
            return;
        }
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            &NetworkReachabilitySource::reachabilityChanged);
    }

    [[nodiscard]] std::optional<QNetworkInformation::Reachability> reachability() const override
    {
        if (const QNetworkInformation *information = QNetworkInformation::instance())
            return information->reachability();
        return std::nullopt;
    }
};

} // namespace

SystemConnectivity::SystemConnectivity(QObject *parent)
    : SystemConnectivity(std::make_unique<SystemReachability>(), parent)
{
}

SystemConnectivity::SystemConnectivity(std::unique_ptr<NetworkReachabilitySource> source, QObject *parent)
    : ConnectivityWatching(parent)
    , m_source(std::move(source))
{
    connect(m_source.get(), &NetworkReachabilitySource::reachabilityChanged, this, &ConnectivityWatching::changed);
}

SystemConnectivity::~SystemConnectivity() = default;

bool SystemConnectivity::isOffline() const
{
    // An empty optional never equals a value, so missing information reads as not offline, as do
    // Unknown, Local and Site.
    return m_source->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace lexo
