#include "LexoPlatform/KeychainSecretStore.h"

#include "support/KeyringSession.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Status = SecretStoring::Status;
const QString kService = QStringLiteral("com.fernwick.lexo.tests.secrets");

TEST(KeychainSecretStore, WithoutASessionBusEveryCallIsUnavailableAndReturnsPromptly)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lexo-test-bus");
    qunsetenv("DISPLAY");
    KeychainSecretStore store(kService, 5000);
    QElapsedTimer timer;
    timer.start();
    for (const auto &result :
        { store.read(QStringLiteral("k")), store.write(QStringLiteral("k"), "v"), store.remove(QStringLiteral("k")) }) {
        EXPECT_EQ(result.status, Status::unavailable);
        EXPECT_NE(result.errorCode, 0);
    }
    EXPECT_LT(timer.elapsed(), 15000);
}

TEST(KeychainSecretStoreIntegration, WritesReadsReplacesAndRemovesInARealSecretService)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    KeychainSecretStore store(kService);
    const QString key = QStringLiteral("item");
    EXPECT_EQ(store.read(key).status, Status::notFound);
    // Secret Service does not say whether a removal found anything; either way it is no failure.
    EXPECT_NE(store.remove(key).status, Status::unavailable);

    ASSERT_EQ(store.write(key, R"({"a":"first"})").status, Status::ok);
    ASSERT_EQ(store.write(key, R"({"a":"second"})").status, Status::ok);
    const auto read = store.read(key);
    ASSERT_EQ(read.status, Status::ok) << read.errorText.toStdString();
    EXPECT_EQ(read.data, R"({"a":"second"})");

    // Another store object (as after a relaunch) sees the same item.
    EXPECT_EQ(KeychainSecretStore(kService).read(key).data, R"({"a":"second"})");

    EXPECT_EQ(store.remove(key).status, Status::ok);
    EXPECT_EQ(store.read(key).status, Status::notFound);
}

} // namespace
} // namespace lexo
