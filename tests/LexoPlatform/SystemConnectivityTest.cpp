#include "LexoPlatform/SystemConnectivity.h"

#include <QNetworkInformation>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(SystemConnectivity, ReadsOfflineOnlyWhenTheSystemSaysSo)
{
    SystemConnectivity connectivity;
    const QNetworkInformation *information = QNetworkInformation::instance();
    const bool systemOffline
        = information && information->reachability() == QNetworkInformation::Reachability::Disconnected;
    // Without a backend the state is unknown, which must never read as offline.
    EXPECT_EQ(connectivity.isOffline(), systemOffline);
}

} // namespace
} // namespace lexo
