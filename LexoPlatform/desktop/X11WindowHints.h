#pragma once

#include <QPointF>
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
    // Asks the window manager to move the window with the pointer as from `press`, where in the
    // window the button that drags went down, and gives up the pointer that press grabbed
    // (_NET_WM_MOVERESIZE_MOVE by button 1 from an application, at the press's root position): the
    // manager moves the window by how far the pointer is from there, so that it ends under the
    // pointer. False off X11 and where the manager does not name the request in _NET_SUPPORTED
    // (nothing is sent).
    static bool startMove(QWindow &window, QPointF press);
    // Whether the transparent pixels of the window show what lies below: it has an alpha channel
    // (a 32-bit visual) and a compositing manager runs; always off X11, where the compositor blends.
    [[nodiscard]] static bool showsTransparency(QWindow &window);
    // The server time of a startup id "…_TIME<time>"; none when it carries none.
    [[nodiscard]] static std::optional<quint32> timeInStartupId(const QString &startupId);
};

} // namespace lexo
