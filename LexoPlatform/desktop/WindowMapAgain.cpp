/*
 * Hides a window and shows it again so that it comes up like a newly opened one. Off Wayland this
 * is done within start; on Wayland a child object of the window filters its events, and an expose
 * event after the hiding queues the show. That child is itself the record that a map-again is
 * under way.
 */
#include "LexoPlatform/desktop/WindowMapAgain.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/WindowSummons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include <utility>

namespace lexo {

WindowMapAgain::WindowMapAgain(QWindow &window, QString token)
    : QObject(&window)
    , m_window(window)
    , m_token(std::move(token))
{
    m_window.installEventFilter(this);
}

void WindowMapAgain::start(QWindow &window, const QString &token)
{
    if (WindowMapAgain *joined = underWay(window)) {
        // An empty token must not overwrite one that an earlier summons brought.
        if (!token.isEmpty())
            joined->m_token = token;
        return;
    }
    LexoLog::debug(LexoLog::app(), u"Window mapped again to come forward · %{public}s", { window.title() });
    window.hide();
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        window.show();
        WindowSummons::requestActivation(window, token);
        return;
    }
    new WindowMapAgain(window, token);
}

bool WindowMapAgain::isUnderWay(const QWindow &window)
{
    return underWay(window) != nullptr;
}

void WindowMapAgain::cancel(QWindow &window)
{
    if (WindowMapAgain *dropped = underWay(window))
        dropped->finish();
}

WindowMapAgain *WindowMapAgain::underWay(const QWindow &window)
{
    return window.findChild<WindowMapAgain *>(QString(), Qt::FindDirectChildrenOnly);
}

bool WindowMapAgain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Show) {
        finish();
        return false;
    }
    if (event->type() != QEvent::Expose || m_window.isVisible())
        return false;
    // Several expose events may arrive before the queued call runs; only the first queues it.
    if (!std::exchange(m_showQueued, true))
        QMetaObject::invokeMethod(this, &WindowMapAgain::showAgain, Qt::QueuedConnection);
    // True swallows an exposure; an expose event that finds the window unexposed passes on to it.
    return m_window.isExposed();
}

void WindowMapAgain::showAgain()
{
    QWindow &window = m_window;
    const QString token = m_token;
    // Finishing first removes the filter, or the Show event from the call below would come back
    // through it.
    finish();
    window.show();
    WindowSummons::requestActivation(window, token);
}

// No longer under way; gone once back in the event loop.
void WindowMapAgain::finish()
{
    m_window.removeEventFilter(this);
    // Once detached it is no longer found by underWay, though its deletion waits, since finish can
    // run inside this object's own event filter.
    setParent(nullptr);
    deleteLater();
}

} // namespace lexo
