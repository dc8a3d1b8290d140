#include "LexoPlatform/desktop/WindowSummons.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace lexo {

namespace {

// Qt's Wayland client hands the token it finds here to the compositor with the request, and takes
// it away once used; one it could not use is taken away here, so no later request carries it.
void windowSummonsRequestWithToken(QWindow &window, const QString &token)
{
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window.requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

// A new surface for the window: the compositor maps it as a window just opened, in front.
void windowSummonsMapAgain(QWindow &window, const QString &token)
{
    LexoLog::debug(LexoLog::app(), u"Window mapped again to come forward · %{public}s", { window.title() });
    window.hide();
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    windowSummonsRequestWithToken(window, token);
}

} // namespace

void WindowSummons::bringForward(QWindow &window, const QString &activation, DesktopCapabilities capabilities)
{
    const bool minimised = window.windowStates().testFlag(Qt::WindowMinimized);
    if (capabilities.session != DesktopCapabilities::Session::wayland) {
        if (minimised || !window.isVisible())
            window.showNormal();
        if (capabilities.isX11()) {
            if (const std::optional<quint32> time = X11WindowHints::timeInStartupId(activation)) {
                X11WindowHints::activate(window, *time);
                return;
            }
        }
        window.raise();
        window.requestActivate();
        return;
    }
    if (!window.isVisible()) {
        window.showNormal();
        windowSummonsRequestWithToken(window, activation);
        return;
    }
    // The compositor tells no client that its window was minimised or covered: Qt knows only a
    // minimisation it asked for, and that the window lost the focus.
    if (minimised || (window.isExposed() && !window.isActive() && activation.isEmpty())) {
        windowSummonsMapAgain(window, activation);
        return;
    }
    // Not exposed yet: mapped just now, it comes up in front by itself.
    if (!window.isExposed() || window.isActive()) {
        windowSummonsRequestWithToken(window, activation);
        return;
    }
    windowSummonsRequestWithToken(window, activation);
    QTimer::singleShot(tokenGraceMs, &window, [target = QPointer<QWindow>(&window)] {
        if (target && target->isVisible() && !target->isActive())
            windowSummonsMapAgain(*target, {});
    });
}

} // namespace lexo
