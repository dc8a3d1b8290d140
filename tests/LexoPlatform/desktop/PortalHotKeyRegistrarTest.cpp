/*
 * Tests the shortcut registrar that works through the desktop's portal, against the fake portal on
 * the session bus. A registrar gets both names defined and binds them while the event loop runs,
 * so the tests wait for a status and do not expect it at once. A name goes from unavailable to
 * active, or to unassigned when it has no keys, and back to unavailable when the session closes.
 * Tests that need a portal make the fake before the registrar, so that it is there to answer.
 */
#include "LexoPlatform/desktop/PortalHotKeyRegistrar.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/FakeGlobalShortcutsPortal.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "support/KeyringSession.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Status = HotKeyRegistering::Status;

// `defaults` is built on `settings`, so the order of these two members matters. Each call of
// registrar() makes a new registrar on the shared session bus connection, while the fake has its
// own, so calls between them pass through the bus.
class PortalHotKeyRegistrarTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };

    std::unique_ptr<PortalHotKeyRegistrar> registrar()
    {
        // The fake portal has no registry: naming the application fails, and nothing else does.
        auto made = std::make_unique<PortalHotKeyRegistrar>(
            QDBusConnection::sessionBus(), defaults, QStringLiteral("com.fernwick.lexo"));
        // Both names are defined before the event loop can run again, so one bind request carries
        // them together.
        for (const HotKeyNames::Definition &definition : HotKeyNames::all())
            made->define(definition.name, definition.defaultShortcut);
        return made;
    }
};

// Meta becomes LOGO and comes after SHIFT, letters turn to lower case, and PgDown takes its X key
// name Page_Down. An empty shortcut gives an empty trigger.
TEST(PortalTriggerTest, ShortcutsAreWrittenInThePortalsForm)
{
    const struct {
        const char *shortcut;
        const char *trigger;
    } rows[] = {
        { "Ctrl+Alt+A", "CTRL+ALT+a" },
        { "Meta+Shift+F5", "SHIFT+LOGO+F5" },
        { "Ctrl+PgDown", "CTRL+Page_Down" },
        { "", "" },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(PortalHotKeyRegistrar::preferredTrigger(QKeySequence(QString::fromLatin1(row.shortcut))),
            QString::fromLatin1(row.trigger))
            << row.shortcut;
    }
}

TEST_F(PortalHotKeyRegistrarTest, ThePortalBindsBothNamesAndItsActivationsArePresses)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    test::FakeGlobalShortcutsPortal portal;
    // Without the service name the waits below could only run out, so the test stops here.
    ASSERT_TRUE(portal.isRegistered());
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    // No event loop has run since the registrar was made, so no answer can have arrived.
    EXPECT_EQ(hotKeys->status(HotKeyNames::translateSelection), Status::unavailable);
    ASSERT_TRUE(
        test::waitFor([&] { return hotKeys->status(HotKeyNames::translateSelection) == Status::active; }, 5000));
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), Status::active);
    // An ASSERT, because at(0) and at(1) below need both entries. They stand in the order in which
    // the names were defined.
    ASSERT_EQ(portal.bound.size(), 2);
    EXPECT_EQ(portal.bound.at(0).id, HotKeyNames::toggleFloatingTranslator);
    EXPECT_EQ(
        portal.bound.at(0).options.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+a"));
    EXPECT_EQ(
        portal.bound.at(1).options.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+d"));
    EXPECT_FALSE(portal.bound.at(1).options.value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::translateSelection), QStringLiteral("CTRL+ALT+d (desktop)"));

    portal.activate(HotKeyNames::translateSelection, QStringLiteral("token-9"));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 5000));
    EXPECT_EQ(pressed.at(0), (QVariantList { HotKeyNames::translateSelection, QStringLiteral("token-9") }));
    // Another session's activation is not ours.
    portal.activate(HotKeyNames::translateSelection, QStringLiteral("token-10"),
        QStringLiteral("/org/freedesktop/portal/desktop/session/x/other"));
    // The fake sends both signals on one connection, so they arrive in order. Once this press is
    // in, the foreign activation has already been handled, and had it counted, entry 1 would name
    // translateSelection.
    portal.activate(HotKeyNames::toggleFloatingTranslator, QString());
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 2; }, 5000));
    EXPECT_EQ(pressed.at(1).at(0).toString(), HotKeyNames::toggleFloatingTranslator);
}

TEST_F(PortalHotKeyRegistrarTest, TriggersFollowTheDesktopUntilItClosesTheSession)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    test::FakeGlobalShortcutsPortal portal;
    ASSERT_TRUE(portal.isRegistered());
    const auto hotKeys = registrar();
    EXPECT_TRUE(hotKeys->desktopOwnsTriggers());
    ASSERT_TRUE(
        test::waitFor([&] { return hotKeys->status(HotKeyNames::translateSelection) == Status::active; }, 5000));
    // The spies start after the bind, so signals sent during it can't disturb the counts below.
    QSignalSpy changed(hotKeys.get(), &HotKeyRegistering::changed);
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);

    portal.changeTrigger(HotKeyNames::translateSelection, QStringLiteral("Super+T"));
    ASSERT_TRUE(test::waitFor([&] { return changed.size() == 1; }, 5000));
    EXPECT_EQ(changed.at(0).at(0).toString(), HotKeyNames::translateSelection);
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::translateSelection), QStringLiteral("Super+T"));
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::toggleFloatingTranslator), QStringLiteral("CTRL+ALT+a (desktop)"));
    // The choice stays what the application proposed.
    EXPECT_EQ(hotKeys->shortcut(HotKeyNames::translateSelection), QKeySequence(QStringLiteral("Ctrl+Alt+D")));

    portal.closeSession();
    // One change from the new trigger plus one for each of the two names makes 3.
    ASSERT_TRUE(test::waitFor([&] { return changed.size() == 3; }, 5000));
    EXPECT_EQ(hotKeys->status(HotKeyNames::translateSelection), Status::unavailable);
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), Status::unavailable);
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::translateSelection), QString());
    // A closed session hears nothing.
    portal.activate(HotKeyNames::translateSelection, QStringLiteral("token-11"));
    QElapsedTimer elapsed;
    elapsed.start();
    // There is no event to wait for when nothing should happen, so the event loop runs for 300 ms
    // to give a wrong press time to arrive.
    test::waitFor([&] { return elapsed.elapsed() > 300; }, 2000);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(PortalHotKeyRegistrarTest, WithoutAPortalEveryNameStaysUnavailable)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    const auto hotKeys = registrar();
    QElapsedTimer elapsed;
    elapsed.start();
    // No fake was made, so the 500 ms only give the registrar's calls time to fail. The status
    // must then still be unavailable, not unassigned, which is kept for a bind that worked.
    test::waitFor([&] { return elapsed.elapsed() > 500; }, 2000);
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), Status::unavailable);
    EXPECT_EQ(hotKeys->status(HotKeyNames::translateSelection), Status::unavailable);
    EXPECT_FALSE(hotKeys->setShortcut(HotKeyNames::translateSelection, QKeySequence(QStringLiteral("Ctrl+Alt+K"))));
}

TEST_F(PortalHotKeyRegistrarTest, ABindTheDesktopGaveNoKeysIsUnassignedUntilItGivesSome)
{
    LEXO_RUN_IN_KEYRING_SESSION();
    test::FakeGlobalShortcutsPortal portal;
    ASSERT_TRUE(portal.isRegistered());
    // Set before the registrar exists, so the bind can't be answered with keys.
    portal.givesKeys = false;
    const auto hotKeys = registrar();
    QSignalSpy pressed(hotKeys.get(), &HotKeyRegistering::pressed);
    ASSERT_TRUE(
        test::waitFor([&] { return hotKeys->status(HotKeyNames::translateSelection) == Status::unassigned; }, 5000));
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), Status::unassigned);
    // Unassigned still means bound: the portal got both names and only the keys are missing.
    EXPECT_EQ(portal.bound.size(), 2);
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::translateSelection), QString());

    // The user gave it keys in the desktop's settings: the desktop says so, or its first press does.
    portal.changeTrigger(HotKeyNames::translateSelection, QStringLiteral("Super+T"));
    ASSERT_TRUE(
        test::waitFor([&] { return hotKeys->status(HotKeyNames::translateSelection) == Status::active; }, 5000));
    EXPECT_EQ(hotKeys->trigger(HotKeyNames::translateSelection), QStringLiteral("Super+T"));
    // Each name has its own status, so keys for one leave the other unassigned.
    EXPECT_EQ(hotKeys->status(HotKeyNames::toggleFloatingTranslator), Status::unassigned);
    portal.activate(HotKeyNames::toggleFloatingTranslator, QStringLiteral("token-12"));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 5000));
    EXPECT_EQ(pressed.at(0), (QVariantList { HotKeyNames::toggleFloatingTranslator, QStringLiteral("token-12") }));

    portal.closeSession();
    ASSERT_TRUE(
        test::waitFor([&] { return hotKeys->status(HotKeyNames::toggleFloatingTranslator) == Status::unavailable; }));
}

} // namespace
} // namespace lexo
