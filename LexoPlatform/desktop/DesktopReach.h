#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <memory>

namespace lexo {

class AccessibilityReading;
class Clock;
class CopyShortcutPosting;
class GlobalPointerMonitoring;
class HotKeyRegistering;
class PasteboardAccessing;
class SelectionCapture;
class UserDefaults;
class X11Session;

// The application's reach beyond its own windows, built for the running session: the desktop-wide
// shortcuts (defined with their defaults), the reading of other applications' selections and, on
// X11, their mouse buttons. On X11
// through the server; under Wayland the selection as a client and shortcuts through the desktop's
// portal; elsewhere, and where the portal is missing, shortcuts through the command line.
class DesktopReach final {
public:
    // `hotKeys`: the shortcuts' registrar to use; none: the session's own.
    DesktopReach(DesktopCapabilities capabilities, UserDefaults &defaults, Clock &clock,
        std::unique_ptr<HotKeyRegistering> hotKeys = {});
    ~DesktopReach();
    DesktopReach(const DesktopReach &) = delete;
    DesktopReach &operator=(const DesktopReach &) = delete;

    [[nodiscard]] DesktopCapabilities capabilities() const { return m_capabilities; }
    [[nodiscard]] HotKeyRegistering &hotKeys() const { return *m_hotKeys; }
    [[nodiscard]] SelectionCapture &selectionCapture() const { return *m_selectionCapture; }
    // Other applications' mouse buttons; none outside X11.
    [[nodiscard]] GlobalPointerMonitoring *pointer() const { return m_pointer.get(); }

private:
    DesktopCapabilities m_capabilities;
    std::unique_ptr<X11Session> m_x11;
    std::unique_ptr<AccessibilityReading> m_selectionReader;
    std::unique_ptr<PasteboardAccessing> m_clipboard;
    std::unique_ptr<CopyShortcutPosting> m_copyShortcut;
    std::unique_ptr<HotKeyRegistering> m_hotKeys;
    std::unique_ptr<GlobalPointerMonitoring> m_pointer;
    std::unique_ptr<SelectionCapture> m_selectionCapture;
};

} // namespace lexo
