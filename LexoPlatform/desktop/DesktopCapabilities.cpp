#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QGuiApplication>

namespace lexo {

DesktopCapabilities DesktopCapabilities::detect(const QString &platformName, const QString &sessionType)
{
    const bool x11 = platformName == u"xcb" && sessionType.compare(u"wayland", Qt::CaseInsensitive) != 0;
    return { x11 ? Session::x11 : Session::wayland };
}

DesktopCapabilities DesktopCapabilities::current()
{
    return detect(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

} // namespace lexo
