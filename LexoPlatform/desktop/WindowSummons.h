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
// a client cannot unminimise a window or raise it otherwise. Where there is no token, or the
// compositor did not act on it within `tokenGraceMs` (one without the activation protocol), the
// window is mapped again: a newly mapped window comes up in front, with the focus.
class WindowSummons {
public:
    static constexpr int tokenGraceMs = 400;

    // `activation`: the desktop's activation token, or on X11 a startup id; empty when there is none.
    static void bringForward(QWindow &window, const QString &activation, DesktopCapabilities capabilities);
};

} // namespace lexo
