#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The names a bus could start on demand, as a client on it asks for them: only the bus itself.
const QStringList kBusItselfOnly { QStringLiteral("org.freedesktop.DBus") };

// A test's private bus starts nothing of the machine's on demand: a portal, a key ring, a speech daemon
// or a sound server installed here never answers a test that did not start it.
TEST(PrivateSessionBus, OffersNoneOfTheMachinesServices)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.start()) << bus.errorString().toStdString();
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("private-bus-test"));
        ASSERT_TRUE(connection.isConnected());
        const QDBusReply<QStringList> activatable
            = connection.interface()->call(QStringLiteral("ListActivatableNames"));
        ASSERT_TRUE(activatable.isValid()) << activatable.error().message().toStdString();
        EXPECT_EQ(activatable.value(), kBusItselfOnly);
        for (const char *service : { "org.freedesktop.portal.Desktop", "org.freedesktop.secrets",
                 "org.freedesktop.impl.portal.PermissionStore", "org.freedesktop.Notifications" }) {
            const QDBusReply<void> started = connection.interface()->startService(QString::fromLatin1(service));
            EXPECT_EQ(started.error().type(), QDBusError::ServiceUnknown) << service;
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("private-bus-test"));
}

// The same for a bus another program starts with the configuration (the keyring tests' sessions).
TEST(PrivateSessionBus, ItsConfigurationOffersNothingToARunSession)
{
    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QStringLiteral("dbus-run-session"),
        { QStringLiteral("--config-file=") + PrivateSessionBus::configPath(), QStringLiteral("--"),
            QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.ListActivatableNames") });
    ASSERT_TRUE(session.waitForFinished(30000));
    const QString output = QString::fromUtf8(session.readAll());
    ASSERT_EQ(session.exitCode(), 0) << output.toStdString();
    QStringList names;
    for (const QString &line : output.split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("string ")))
            names.append(line.trimmed().section(u'"', 1, 1));
    }
    EXPECT_EQ(names, kBusItselfOnly) << output.toStdString();
}

} // namespace
} // namespace lexo::test
