#pragma once

#include "LexoPlatform/desktop/CopyShortcutPosting.h"
#include "LexoPlatform/desktop/X11Session.h"

#include <QString>

#include <chrono>

namespace lexo {

class Clock;

// Sends Ctrl+C through XTest to the window the window manager calls active. Never into a terminal,
// where Ctrl+C interrupts the running program, and only once every key is up: the hot key that
// asked for the copy keeps its keys down for a moment, and a held Alt would turn the copy into
// Ctrl+Alt+C.
class X11CopyShortcut final : public CopyShortcutPosting {
public:
    static constexpr std::chrono::milliseconds keyPoll { 25 };
    static constexpr std::chrono::milliseconds keyWait { 500 };

    X11CopyShortcut(X11Session &session, Clock &clock);

    QCoro::Task<bool> readyToCopy() override;
    void postCopyShortcut() override;

    // Whether a window of this WM_CLASS (instance or class name) is a terminal emulator.
    [[nodiscard]] static bool isTerminalClass(const QString &name);

private:
    [[nodiscard]] xcb_window_t activeWindow();
    [[nodiscard]] QStringList windowClass(xcb_window_t window);
    [[nodiscard]] bool anyKeyDown();

    X11Session &m_session;
    Clock &m_clock;
};

} // namespace lexo
