#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>
#include <QWindow>

#include <memory>

namespace lexo {

class AttentionRequesting;
class Clock;

// Brings a window of ours in front of the others and gives it the focus, for a user who asked for
// it from outside the application (a second launch, a desktop shortcut, a hot key): hidden, it is
// shown; minimised, restored.
//
// On X11 the window manager is asked with the summoning event's time ("…_TIME<time>" in the
// startup id) so that focus-stealing prevention lets it through, else raised and asked for the focus.
//
// A Wayland compositor raises a window only for an activation token (XDG_ACTIVATION_TOKEN of the
// launch, or the portal's for a shortcut), which Qt's client hands over with the activation request;
// a client cannot unminimise a window or raise it otherwise. A window not in front with the focus
// (covered, minimised, in a hidden tab: the compositor asks it for no frames) is mapped again where
// there is no token, or where the compositor did not act on the token within `tokenGraceMs` (one
// without the activation protocol, a token it cannot use): a newly mapped window comes up in front,
// with the focus (`WindowMapAgain`: shown again once Qt heard it hidden; a summons meanwhile joins
// it). Where the compositor still keeps it from the focus after that, the window asks for the
// user's attention (`AttentionRequesting`: on Wayland over the activation protocol, which Qt's
// `QWindow::alert` does not reach). The grace runs on the `Clock`.
class WindowSummons {
public:
    static constexpr int tokenGraceMs = 400;

    // `attention` and `clock` outlive the summons.
    WindowSummons(AttentionRequesting &attention, Clock &clock);
    ~WindowSummons();
    WindowSummons(const WindowSummons &) = delete;
    WindowSummons &operator=(const WindowSummons &) = delete;

    // `activation`: the desktop's activation token, or on X11 a startup id; empty when there is none.
    void bringForward(QWindow &window, const QString &activation, DesktopCapabilities capabilities);
    // Asks for the focus for a window just mapped, with the activation token when there is one.
    static void requestActivation(QWindow &window, const QString &token);

private:
    // Where the compositor still keeps the window from the focus once the grace passed, the user is
    // shown where it is; with `mapAgain`, it is first mapped again.
    QCoro::Task<> followUp(QPointer<QWindow> window, bool mapAgain);

    AttentionRequesting &m_attention;
    Clock &m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
