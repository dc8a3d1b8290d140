#pragma once

#include <QString>

#include <optional>

class QWindow;

namespace lexo {

// Hints for a window of our own to an X11 window manager, on Qt's connection, and whether the
// desktop blends the window's transparency; the hints do nothing on other platforms.
class X11WindowHints {
public:
    // Shows the mapped window on every workspace (_NET_WM_DESKTOP 0xFFFFFFFF).
    static void showOnAllDesktops(QWindow &window);
    // Asks the window manager to raise and focus the mapped window as summoned by the user event of
    // server time `time` (_NET_WM_USER_TIME, then _NET_ACTIVE_WINDOW with that time), so that
    // focus-stealing prevention lets it take the focus.
    static void activate(QWindow &window, quint32 time);
    // Whether the transparent pixels of the window show what lies below: it has an alpha channel
    // (a 32-bit visual) and a compositing manager runs; always off X11, where the compositor blends.
    [[nodiscard]] static bool showsTransparency(QWindow &window);
    // The server time of a startup id "…_TIME<time>"; none when it carries none.
    [[nodiscard]] static std::optional<quint32> timeInStartupId(const QString &startupId);
};

} // namespace lexo
