#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QString>

#include <functional>

namespace lexo {

class WindowSummons;

// Brings the main window back when the application is activated again (a second launch, the tray):
// the first window that is not a tool panel is restored, raised and activated (WindowSummons: on
// Wayland with the launch's activation token, else mapped again); with none, the main window is
// built anew through the opener.
class AppReopenDelegate {
public:
    using Opener = std::function<void()>;

    // `summons` outlives the delegate.
    AppReopenDelegate(DesktopCapabilities capabilities, WindowSummons &summons)
        : m_capabilities(capabilities)
        , m_summons(summons)
    {
    }

    // Replaced each time the main window content comes on screen.
    void setMainWindowOpener(Opener opener) { m_mainWindowOpener = std::move(opener); }
    [[nodiscard]] bool hasMainWindowOpener() const { return static_cast<bool>(m_mainWindowOpener); }

    // Always false: nothing else is to handle the reopen. `activation`: the launch's activation
    // token or startup id, empty when it had none.
    bool applicationShouldHandleReopen(bool hasVisibleWindows, const QString &activation);

private:
    DesktopCapabilities m_capabilities;
    WindowSummons &m_summons;
    Opener m_mainWindowOpener;
};

} // namespace lexo
