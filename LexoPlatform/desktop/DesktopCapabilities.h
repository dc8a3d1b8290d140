#pragma once

#include <QString>

namespace lexo {

// What the desktop session lets the application reach beyond its own windows. On X11 it grabs keys
// on the root window, reads the selection of any client and sends synthetic keys. Under Wayland it
// does none of these (an XWayland client sees only other X clients): hot keys go through the
// desktop's portal and the selection is read as a client.
struct DesktopCapabilities {
    // `none`: no desktop session at all (the offscreen platform of tests and headless runs).
    enum class Session { x11, wayland, none };

    Session session = Session::none;

    [[nodiscard]] bool isX11() const { return session == Session::x11; }

    // X11 when Qt runs on "xcb" and the login session is not a Wayland one; Wayland for a Wayland
    // platform or session; none otherwise.
    [[nodiscard]] static DesktopCapabilities detect(const QString &platformName, const QString &sessionType);
    // The running application's session.
    [[nodiscard]] static DesktopCapabilities current();

    friend bool operator==(const DesktopCapabilities &, const DesktopCapabilities &) = default;
};

} // namespace lexo
