#pragma once

#include "LexoPlatform/desktop/DesktopCapabilities.h"

#include <QString>

class QWindow;

namespace lexo {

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
// user's attention (`QWindow::alert`).
class WindowSummons {
public:
    static constexpr int tokenGraceMs = 400;

    // `activation`: the desktop's activation token, or on X11 a startup id; empty when there is none.
    static void bringForward(QWindow &window, const QString &activation, DesktopCapabilities capabilities);
    // Asks for the focus for a window just mapped, with the activation token when there is one.
    static void requestActivation(QWindow &window, const QString &token);
};

} // namespace lexo
