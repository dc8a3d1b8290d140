/*
 * Runs the accessibility settings against a fake desktop portal on a message bus private to each
 * test. Where a test wants a portal, it fills the fake's table and puts it on the bus; a settings
 * object on a second connection then reads it. Both ends share one process but talk through the
 * bus, so replies and change signals arrive only while events are processed, and the tests wait
 * for them.
 */
#include "LexoPlatform/SystemAccessibilitySettings.h"

#include "support/MachineSkip.h"
#include "support/PrivateSessionBus.h"
#include "support/WaitFor.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The desktop portal's Settings interface, answering from a table. Values come back wrapped twice,
// as the real portal's Read does.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The signal relay needs the variant type registered by the time the object is exported; in a
    // real portal process that happens by itself, in a test process only once some reply was read.
    FakePortal() { qRegisterMetaType<QDBusVariant>(); }

    QHash<QString, QVariant> values; // "namespace key" → value

    // The table is updated before the signal goes out, so a Read made in answer to it already
    // finds the new value. The signal carries the value wrapped once, unlike the reply of Read.
    void change(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        values.insert(nameSpace + u' ' + key, value);
        Q_EMIT SettingChanged(nameSpace, key, QDBusVariant(value));
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const auto it = values.constFind(nameSpace + u' ' + key);
        if (it == values.cend()) {
            // This error is the answer to the call, so Qt does not send the empty value returned
            // below as a second reply.
            sendErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*it)));
    }

Q_SIGNALS:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};

// A private message bus for one test, stopped at the end: nothing of the machine's answers on it, the
// desktop's portal included, unless the test offers it.
class PrivateBus {
public:
    PrivateBus() { m_up = m_daemon.start(); }
    ~PrivateBus()
    {
        // Runs before the members are destroyed, so the connections close while the daemon object
        // still exists.
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
    }

    [[nodiscard]] bool isUp() const { return m_up; }
    [[nodiscard]] QString errorString() const { return m_daemon.errorString(); }
    QDBusConnection connect(const QString &name)
    {
        // Qt keeps connections by name for the whole process, so the address of this object keeps
        // two live buses apart. Asking one bus again for the same name gives back the open
        // connection, as when a test builds its settings several times.
        const QString unique = name + QString::number(quintptr(this));
        m_names.append(unique);
        return QDBusConnection::connectToBus(m_daemon.address(), unique);
    }

private:
    test::PrivateSessionBus m_daemon;
    bool m_up = false;
    QStringList m_names;
};

class SystemAccessibilitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values inherited from the shell would otherwise override what the portal offers.
        qunsetenv("LEXO_REDUCE_MOTION");
        qunsetenv("LEXO_INCREASE_CONTRAST");
        if (!bus.isUp())
            LEXO_SKIP_FOR_THIS_MACHINE() << bus.errorString().toStdString();
    }
    void TearDown() override
    {
        // The environment belongs to the process, so values set by one test would reach the next.
        qunsetenv("LEXO_REDUCE_MOTION");
        qunsetenv("LEXO_INCREASE_CONTRAST");
    }

    // Offers the fake portal on the bus under the portal's name.
    void offerPortal()
    {
        QDBusConnection connection = bus.connect(QStringLiteral("portal"));
        // The object is exported before the name is claimed, so whoever sees the name can already
        // call it.
        ASSERT_TRUE(connection.registerObject(SystemAccessibilitySettings::portalPath, &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(connection.registerService(SystemAccessibilitySettings::portalService));
    }

    std::unique_ptr<SystemAccessibilitySettings> makeSettings()
    {
        auto settings = std::make_unique<SystemAccessibilitySettings>(bus.connect(QStringLiteral("reader")));
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a
        // timeout the test goes on with unsettled settings.
        EXPECT_TRUE(test::waitFor([&] { return settings->isSettled(); }));
        return settings;
    }

    PrivateBus bus;
    FakePortal portal;
};

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");

TEST_F(SystemAccessibilitySettingsTest, ReadsWhatThePortalOffersInOrderOfPreference)
{
    struct Case {
        const char *name;
        QList<std::tuple<QString, QString, QVariant>> offered;
        bool reduceMotion;
        bool increaseContrast;
    };
    // An offered appearance key decides even when it is 0: in the third case reduced-motion 0
    // gives false, although GNOME's enable-animations false would give true by itself, as the
    // fourth case shows. For KDE a factor of 0.0 reduces motion and 0.5 does not.
    const QList<Case> cases {
        { "nothing offered", {}, false, false },
        { "appearance keys",
            { { appearance, QStringLiteral("reduced-motion"), 1u }, { appearance, QStringLiteral("contrast"), 1u } },
            true, true },
        { "appearance wins over GNOME",
            { { appearance, QStringLiteral("reduced-motion"), 0u },
                { gnome, QStringLiteral("enable-animations"), false }, { appearance, QStringLiteral("contrast"), 0u },
                { gnomeA11y, QStringLiteral("high-contrast"), true } },
            false, false },
        { "GNOME without animations, high contrast",
            { { gnome, QStringLiteral("enable-animations"), false },
                { gnomeA11y, QStringLiteral("high-contrast"), true } },
            true, true },
        { "GNOME with animations", { { gnome, QStringLiteral("enable-animations"), true } }, false, false },
        { "KDE factor 0", { { kde, QStringLiteral("AnimationDurationFactor"), 0.0 } }, true, false },
        { "KDE factor 0.5", { { kde, QStringLiteral("AnimationDurationFactor"), 0.5 } }, false, false },
    };
    offerPortal();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        portal.values.clear();
        for (const auto &[ns, key, value] : c.offered)
            portal.values.insert(ns + u' ' + key, value);
        // A fresh object for each case, because the table is filled without a signal and a running
        // one would not learn of it.
        const auto settings = makeSettings();
        EXPECT_EQ(settings->reduceMotion(), c.reduceMotion);
        EXPECT_EQ(settings->increaseContrast(), c.increaseContrast);
    }
}

TEST_F(SystemAccessibilitySettingsTest, FollowsAChangeWhileRunning)
{
    portal.values.insert(gnome + QStringLiteral(" enable-animations"), true);
    offerPortal();
    const auto settings = makeSettings();
    ASSERT_FALSE(settings->reduceMotion());
    int changed = 0;
    QObject::connect(settings.get(), &AccessibilitySettings::changed, [&changed] { ++changed; });

    portal.change(gnome, QStringLiteral("enable-animations"), false);
    ASSERT_TRUE(test::waitFor([&] { return settings->reduceMotion(); }));
    EXPECT_EQ(changed, 1);

    portal.change(gnome, QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(test::waitFor([&] { return !settings->reduceMotion(); }));
    EXPECT_EQ(changed, 2);
}

TEST_F(SystemAccessibilitySettingsTest, WithoutAPortalBothAreOff)
{
    // Nobody owns the portal's name on this bus, yet the settings must still report themselves
    // settled, or makeSettings fails the test.
    const auto settings = makeSettings();
    EXPECT_FALSE(settings->reduceMotion());
    EXPECT_FALSE(settings->increaseContrast());
}

TEST_F(SystemAccessibilitySettingsTest, TheEnvironmentOverridesThePortal)
{
    // Both values are the opposite of what the environment asks: animations off would turn reduced
    // motion on, and high contrast off would leave contrast off. So 0 has to force a setting off
    // just as 1 forces one on.
    portal.values.insert(gnome + QStringLiteral(" enable-animations"), false);
    portal.values.insert(gnomeA11y + QStringLiteral(" high-contrast"), false);
    offerPortal();
    qputenv("LEXO_REDUCE_MOTION", "0");
    qputenv("LEXO_INCREASE_CONTRAST", "1");
    const auto settings = makeSettings();
    EXPECT_FALSE(settings->reduceMotion());
    EXPECT_TRUE(settings->increaseContrast());
}

} // namespace
} // namespace lexo

#include "SystemAccessibilitySettingsTest.moc"
