/*
 * Watches the whole application's events and calls the given quit function once no window that
 * counts is left on screen. A Hide or Close of such a window queues one check, and
 * quitWithoutWindows then looks at all top-level windows afresh.
 */
#include "Lexo/WindowlessQuit.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/desktop/WindowMapAgain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace lexo {

WindowlessQuit::WindowlessQuit(std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowlessQuit::~WindowlessQuit()
{
    // The application object may already be gone at this point.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool WindowlessQuit::keepsApplication(const QWindow &window)
{
    // A window with a transient parent, such as a dialog, does not keep the application running by
    // itself.
    if (!window.isTopLevel() || window.transientParent())
        return false;
    const Qt::WindowType type = window.type();
    return type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop;
}

bool WindowlessQuit::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && !m_checkQueued) {
        const auto *window = qobject_cast<QWindow *>(watched);
        if (window && keepsApplication(*window)) {
            // Close followed by Hide yields a single check. The zero timer delays it until the
            // window has handled the event, which this filter sees first.
            m_checkQueued = true;
            QTimer::singleShot(0, this, &WindowlessQuit::quitWithoutWindows);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowlessQuit::quitWithoutWindows()
{
    // Cleared before the early return, so a later hide can queue a new check.
    m_checkQueued = false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        // A closed window lets its native window go, and may not have told that it is hidden yet; one
        // being mapped again shows again by itself.
        const bool onScreen = (window->isVisible() && window->handle()) || WindowMapAgain::isUnderWay(*window);
        if (onScreen && keepsApplication(*window))
            return;
    }
    LexoLog::notice(LexoLog::app(), u"No window left on screen and no tray · quitting");
    m_quit();
}

} // namespace lexo
