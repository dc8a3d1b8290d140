#include "LexoPlatform/desktop/WindowSummons.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/AttentionRequesting.h"
#include "LexoPlatform/desktop/WindowMapAgain.h"
#include "LexoPlatform/desktop/X11WindowHints.h"

namespace lexo {

WindowSummons::WindowSummons(AttentionRequesting &attention, Clock &clock)
    : m_attention(attention)
    , m_clock(clock)
{
}

WindowSummons::~WindowSummons()
{
    *m_alive = false;
}

// A window still being mapped again is looked at once more later.
QCoro::Task<> WindowSummons::followUp(QPointer<QWindow> window, bool mapAgain)
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_clock.sleepFor(std::chrono::milliseconds(tokenGraceMs));
    while (*alive && window && WindowMapAgain::isUnderWay(*window))
        co_await m_clock.sleepFor(std::chrono::milliseconds(tokenGraceMs));
    if (!*alive || !window || !window->isVisible() || window->isActive())
        co_return;
    if (mapAgain) {
        WindowMapAgain::start(*window, {});
        (void)followUp(window, false);
        co_return;
    }
    LexoLog::debug(LexoLog::app(), u"Window kept from the focus: attention asked · %{public}s", { window->title() });
    m_attention.requestAttention(*window);
}

void WindowSummons::requestActivation(QWindow &window, const QString &token)
{
    // Qt's Wayland client hands the token it finds here to the compositor with the request, and
    // takes it away once used; one it could not use is taken away here, so no later request carries it.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window.requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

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
    // Hidden only until the map-again under way shows it: this summons joins it.
    if (WindowMapAgain::isUnderWay(window)) {
        WindowMapAgain::start(window, activation);
        return;
    }
    if (!window.isVisible()) {
        window.showNormal();
        requestActivation(window, activation);
        (void)followUp(&window, false);
        return;
    }
    // In front already: nothing to map.
    if (window.isExposed() && window.isActive() && !minimised) {
        requestActivation(window, activation);
        return;
    }
    // The compositor tells no client that its window was minimised, covered or put in a hidden tab:
    // Qt knows only a minimisation it asked for, that the window lost the focus, and that the
    // compositor stopped asking it for frames (it is no longer exposed), as it does for a window
    // minimised, fully covered by an opaque one or in a hidden tab. Without a token the compositor
    // raises none of them.
    if (minimised || activation.isEmpty()) {
        WindowMapAgain::start(window, activation);
        (void)followUp(&window, false);
        return;
    }
    requestActivation(window, activation);
    (void)followUp(&window, true);
}

} // namespace lexo
