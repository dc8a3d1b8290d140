#pragma once

#include <functional>

namespace lexo {

// Brings the main window back when the application is activated again (a second launch, the tray):
// the first window that is not a tool panel is restored, raised and activated; with none, the main
// window is built anew through the opener.
class AppReopenDelegate {
public:
    using Opener = std::function<void()>;

    // Replaced each time the main window content comes on screen.
    void setMainWindowOpener(Opener opener) { m_mainWindowOpener = std::move(opener); }
    [[nodiscard]] bool hasMainWindowOpener() const { return static_cast<bool>(m_mainWindowOpener); }

    // Always false: nothing else is to handle the reopen.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

private:
    Opener m_mainWindowOpener;
};

} // namespace lexo
