/*
 * Checks the small rules by which global shortcuts fit into the desktop. They cover telling the
 * session kind from the platform and session type, tying shortcut names to default keys, options
 * and shell commands, storing the user's choice, and finding the desktop's own keyboard settings.
 * Only the stored choice needs state, which it keeps in temporary settings.
 */
#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/DesktopShortcutSettings.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/HotKeyRegistering.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The platform decides first: offscreen and minimal give none whatever the session type says. For
// xcb the session type matters too, compared without regard to case, and an empty one counts as
// x11. A wayland platform needs no session type, and its name may carry a suffix as in
// wayland-egl.
TEST(DesktopCapabilitiesTest, OnlyAnXcbClientOutsideAWaylandSessionReachesOtherClients)
{
    using Session = DesktopCapabilities::Session;
    const struct {
        const char *platform;
        const char *sessionType;
        Session expected;
    } rows[] = {
        { "xcb", "x11", Session::x11 },
        { "xcb", "", Session::x11 },
        { "xcb", "wayland", Session::wayland }, // XWayland: grabs see X clients only
        { "xcb", "Wayland", Session::wayland },
        { "wayland", "wayland", Session::wayland },
        { "wayland-egl", "", Session::wayland },
        { "offscreen", "x11", Session::none },
        { "minimal", "wayland", Session::none },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(DesktopCapabilities::detect(QString::fromLatin1(row.platform), QString::fromLatin1(row.sessionType))
                      .session,
            row.expected)
            << row.platform << " " << row.sessionType;
    }
}

TEST(HotKeyNamesTest, EachNameHasItsDefaultAndItsCommandLineOption)
{
    EXPECT_EQ(HotKeyNames::definition(HotKeyNames::toggleFloatingTranslator)->defaultShortcut,
        QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    EXPECT_EQ(HotKeyNames::definition(HotKeyNames::translateSelection)->defaultShortcut,
        QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    EXPECT_EQ(
        HotKeyNames::nameInArguments({ QStringLiteral("--translate-selection") }), HotKeyNames::translateSelection);
    EXPECT_EQ(
        HotKeyNames::nameInArguments({ QStringLiteral("--show-translator") }), HotKeyNames::toggleFloatingTranslator);
    EXPECT_EQ(HotKeyNames::nameInArguments({ QStringLiteral("--other") }), std::nullopt);
}

// Plain paths stay unquoted, while a space, an apostrophe or a dollar sign puts the path in single
// quotes, where the shell expands nothing. An apostrophe can't stand inside them, so it becomes
// '\'' which closes the quotes, adds an escaped apostrophe and opens them again. An unknown name
// gives an empty command.
TEST(HotKeyNamesTest, TheCommandNamesTheExecutableByItsPathQuotedForAShell)
{
    const struct {
        const char *name;
        const char *program;
        const char *command;
    } rows[] = {
        { "translateSelection", "/opt/lexo/bin/lexo", "/opt/lexo/bin/lexo --translate-selection" },
        { "toggleFloatingTranslator", "/home/li/src/lexo/build-run/bin/lexo",
            "/home/li/src/lexo/build-run/bin/lexo --show-translator" },
        { "translateSelection", "/home/li/Lexo build/bin/lexo",
            "'/home/li/Lexo build/bin/lexo' --translate-selection" },
        { "translateSelection", "/home/li/li's/lexo", "'/home/li/li'\\''s/lexo' --translate-selection" },
        { "translateSelection", "/home/li/$HOME/lexo", "'/home/li/$HOME/lexo' --translate-selection" },
        { "noSuchShortcut", "/opt/lexo/bin/lexo", "" },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(HotKeyNames::command(QString::fromLatin1(row.name), QString::fromLatin1(row.program)),
            QString::fromLatin1(row.command))
            << row.program;
    }
}

TEST(HotKeyNamesTest, AStoredChoiceIsPortableTextAndEmptyMeansNone)
{
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    const QKeySequence fallback(QStringLiteral("Ctrl+Alt+A"));
    // Nothing is stored yet, so the fallback comes back.
    EXPECT_EQ(HotKeyRegistering::storedChoice(defaults, QStringLiteral("name"), fallback), fallback);
    HotKeyRegistering::storeChoice(defaults, QStringLiteral("name"), QKeySequence(QStringLiteral("Meta+Shift+F5")));
    EXPECT_EQ(defaults.value(QStringLiteral("lexo.hotkeys.name")).toString(), QStringLiteral("Meta+Shift+F5"));
    EXPECT_EQ(HotKeyRegistering::storedChoice(defaults, QStringLiteral("name"), fallback),
        QKeySequence(QStringLiteral("Meta+Shift+F5")));
    // Storing an empty sequence differs from storing nothing: it must read back as empty and not
    // as the fallback, or a shortcut the user removed would return.
    HotKeyRegistering::storeChoice(defaults, QStringLiteral("name"), QKeySequence());
    EXPECT_TRUE(HotKeyRegistering::storedChoice(defaults, QStringLiteral("name"), fallback).isEmpty());
}

TEST(DesktopShortcutSettingsTest, KnownDesktopsOpenTheirKeyboardSettings)
{
    // The desktop string can hold several names separated by colons, and GNOME is found after
    // ubuntu. The first item of the result is the program and the rest are its arguments. The
    // brackets around the list keep its comma from splitting the macro's arguments.
    EXPECT_EQ(DesktopShortcutSettings::command(QStringLiteral("ubuntu:GNOME")),
        (QStringList { QStringLiteral("gnome-control-center"), QStringLiteral("keyboard") }));
    EXPECT_EQ(DesktopShortcutSettings::command(QStringLiteral("KDE")),
        (QStringList { QStringLiteral("systemsettings"), QStringLiteral("kcm_keys") }));
    EXPECT_EQ(DesktopShortcutSettings::command(QStringLiteral("XFCE")),
        QStringList { QStringLiteral("xfce4-keyboard-settings") });
    EXPECT_EQ(DesktopShortcutSettings::command(QStringLiteral("sway")), std::nullopt);
    EXPECT_EQ(DesktopShortcutSettings::command(QString()), std::nullopt);
}

} // namespace
} // namespace lexo
