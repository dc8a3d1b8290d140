#include "LexoPlatform/devices/KeychainSecretStore.h"

#include "support/Await.h"
#include "support/KeyringSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using Status = SecretStoring::Status;
const QString kService = QStringLiteral("com.fernwick.lexo.tests.secrets");

struct KeychainCallCase {
    const char *name;
    std::function<QCoro::Task<SecretStoring::Result>(KeychainSecretStore &)> call;
};

const QList<KeychainCallCase> kKeychainCalls {
    { "read", [](KeychainSecretStore &store) { return store.read(QStringLiteral("k")); } },
    { "write", [](KeychainSecretStore &store) { return store.write(QStringLiteral("k"), "secret-value"); } },
    { "remove", [](KeychainSecretStore &store) { return store.remove(QStringLiteral("k")); } },
};

// Runs `call` while a 10 ms timer ticks on this thread; returns its result and the ticks seen.
std::pair<SecretStoring::Result, int> awaitWhileTicking(QCoro::Task<SecretStoring::Result> &&call)
{
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    SecretStoring::Result result = test::await(std::move(call));
    ticker.stop();
    return { result, ticks };
}

// Owns the Secret Service's name on the session bus and takes every call without ever answering,
// as a keyring daemon waiting on an unlock prompt nobody sees.
class SilentSecretService final : public QDBusVirtualObject {
public:
    int calls = 0;

    bool registerOn(QDBusConnection bus)
    {
        return bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), this, QDBusConnection::SubPath)
            && bus.registerService(QStringLiteral("org.freedesktop.secrets"));
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true; // taken, and never answered
    }
};

TEST(KeychainSecretStore, WithoutASessionBusEveryCallIsUnavailableAndReturnsPromptly)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lexo-test-bus");
    qunsetenv("DISPLAY");
    KeychainSecretStore store(kService, 5000);
    QElapsedTimer timer;
    timer.start();
    for (const KeychainCallCase &c : kKeychainCalls) {
        SCOPED_TRACE(c.name);
        const SecretStoring::Result result = test::await(c.call(store));
        EXPECT_EQ(result.status, Status::unavailable);
        EXPECT_NE(result.errorCode, 0);
    }
    EXPECT_LT(timer.elapsed(), 15000);
}

TEST(KeychainSecretStoreWithoutKeyring, EveryCallAnswersLaterAsUnavailableWhileTheCallerRuns)
{
    LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    KeychainSecretStore store(kService, 5000);
    for (const KeychainCallCase &c : kKeychainCalls) {
        SCOPED_TRACE(c.name);
        QCoro::Task<SecretStoring::Result> call = c.call(store);
        EXPECT_FALSE(call.isReady()) << "the answer comes through the event loop, never at once";
        const SecretStoring::Result result = test::await(std::move(call));
        EXPECT_EQ(result.status, Status::unavailable);
        EXPECT_NE(result.errorCode, 0);
        EXPECT_NE(result.errorCode, -1) << "no Secret Service is an error of its own, not a timeout";
        EXPECT_FALSE(result.errorText.contains(QStringLiteral("secret-value")));
    }
}

TEST(KeychainSecretStoreWithoutKeyring, AKeyringThatNeverAnswersTimesOutWithoutHoldingTheCallerThread)
{
    LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE();
    SilentSecretService silent;
    ASSERT_TRUE(silent.registerOn(QDBusConnection::sessionBus()));
    constexpr int timeoutMs = 1500;
    KeychainSecretStore store(kService, timeoutMs);
    for (const KeychainCallCase &c : kKeychainCalls) {
        SCOPED_TRACE(c.name);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto [result, ticks] = awaitWhileTicking(c.call(store));
        EXPECT_GE(elapsed.elapsed(), timeoutMs);
        EXPECT_EQ(result.status, Status::unavailable);
        EXPECT_EQ(result.errorCode, -1);
        EXPECT_EQ(result.errorText, QStringLiteral("keychain did not answer in time"));
        // A thread held for the whole wait would see one late tick at most.
        EXPECT_GE(ticks, 20);
    }
    EXPECT_GT(silent.calls, 0) << "the calls must have reached the silent service";
}

TEST(KeychainSecretStoreWithoutKeyring, AnAnswerAfterTheStoreIsGoneResumesNobody)
{
    LEXO_RUN_IN_SESSION_WITHOUT_SECRET_SERVICE();
    bool resumed = false;
    auto store = std::make_unique<KeychainSecretStore>(kService, 200);
    auto caller = [](KeychainSecretStore &from, bool &flag) -> QCoro::Task<> {
        (void)co_await from.read(QStringLiteral("k"));
        flag = true;
    };
    QCoro::Task<> running = caller(*store, resumed);
    store.reset();
    // Long past the deadline and the bus's own answer.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(resumed);
    // And the same wait with a live store does resume, so the wait above was long enough.
    KeychainSecretStore live(kService, 200);
    QCoro::Task<> answered = caller(live, resumed);
    elapsed.restart();
    while (!resumed && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(resumed);
}

TEST(KeychainSecretStoreIntegration, WritesReadsReplacesAndRemovesInARealSecretService)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    KeychainSecretStore store(kService);
    const QString key = QStringLiteral("item");
    EXPECT_EQ(test::await(store.read(key)).status, Status::notFound);
    // Secret Service does not say whether a removal found anything; either way it is no failure.
    EXPECT_NE(test::await(store.remove(key)).status, Status::unavailable);

    ASSERT_EQ(test::await(store.write(key, R"({"a":"first"})")).status, Status::ok);
    ASSERT_EQ(test::await(store.write(key, R"({"a":"second"})")).status, Status::ok);
    const auto [read, ticks] = awaitWhileTicking(store.read(key));
    ASSERT_EQ(read.status, Status::ok) << read.errorText.toStdString();
    EXPECT_EQ(read.data, R"({"a":"second"})");

    // Another store object (as after a relaunch) sees the same item.
    KeychainSecretStore relaunched(kService);
    EXPECT_EQ(test::await(relaunched.read(key)).data, R"({"a":"second"})");

    // Calls started together come back in the order they were made.
    QCoro::Task<SecretStoring::Result> third = store.write(key, R"({"a":"third"})");
    QCoro::Task<SecretStoring::Result> readBack = relaunched.read(key);
    EXPECT_EQ(test::await(std::move(third)).status, Status::ok);
    EXPECT_EQ(test::await(std::move(readBack)).data, R"({"a":"third"})");

    EXPECT_EQ(test::await(store.remove(key)).status, Status::ok);
    EXPECT_EQ(test::await(store.read(key)).status, Status::notFound);
}

} // namespace
} // namespace lexo
