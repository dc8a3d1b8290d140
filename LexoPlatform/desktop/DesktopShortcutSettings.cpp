/*
 * Maps the desktop's name to the program that edits its shortcuts. Asking whether one is known and
 * opening it share the same lookup, so both recognise the same desktops.
 */
#include "LexoPlatform/desktop/DesktopShortcutSettings.h"

#include <QProcess>

namespace lexo {

std::optional<QStringList> DesktopShortcutSettings::command(const QString &currentDesktop)
{
    // "ubuntu:GNOME" becomes "ubuntu" and "gnome"; the first matches nothing and the second
    // selects the GNOME program. With several known names, the earliest in the list wins.
    const QStringList desktops = currentDesktop.toLower().split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        if (desktop == u"gnome" || desktop == u"unity")
            return QStringList { QStringLiteral("gnome-control-center"), QStringLiteral("keyboard") };
        if (desktop == u"kde")
            return QStringList { QStringLiteral("systemsettings"), QStringLiteral("kcm_keys") };
        if (desktop == u"xfce")
            return QStringList { QStringLiteral("xfce4-keyboard-settings") };
        if (desktop == u"cinnamon")
            return QStringList { QStringLiteral("cinnamon-settings"), QStringLiteral("keyboard") };
        if (desktop == u"mate")
            return QStringList { QStringLiteral("mate-keybinding-properties") };
    }
    return std::nullopt;
}

bool DesktopShortcutSettings::isKnown()
{
    return command(qEnvironmentVariable("XDG_CURRENT_DESKTOP")).has_value();
}

bool DesktopShortcutSettings::open()
{
    const std::optional<QStringList> program = command(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!program)
        return false;
    // The first entry is the program and the rest its arguments, possibly none. Started detached,
    // it keeps running after this application exits.
    return QProcess::startDetached(program->first(), program->mid(1));
}

} // namespace lexo
