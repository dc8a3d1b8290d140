/*
 * Derives the session kind from Qt's platform name and the login session type, with detect() kept
 * free of global state so that it can be called with any pair of names.
 */
#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QGuiApplication>

namespace lexo {

DesktopCapabilities DesktopCapabilities::detect(const QString &platformName, const QString &sessionType)
{
    // An unset variable reads as empty and does not match, so "xcb" then counts as X11.
    const bool waylandSession = sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
    if (platformName == u"xcb")
        return { waylandSession ? Session::wayland : Session::x11 };
    if (platformName.startsWith(u"wayland"))
        return { Session::wayland };
    return { Session::none };
}

DesktopCapabilities DesktopCapabilities::current()
{
    return detect(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

} // namespace lexo
