/*
 * Latches a flag at the watched window's first frame swap: setting the window arms a one-shot
 * connection, whose slot sets the flag for good.
 */
#include "LexoFeatures/Shell/FirstFrameWatch.h"

namespace lexo {

FirstFrameWatch::FirstFrameWatch(QObject *parent)
    : QObject(parent)
{
}

void FirstFrameWatch::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_frame);
    m_window = window;
    // Once the flag is set, a later window is stored but not watched.
    if (window && !m_shown) {
        m_frame = connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameWatch::markShown,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    Q_EMIT windowChanged();
}

void FirstFrameWatch::markShown()
{
    if (m_shown)
        return;
    m_shown = true;
    Q_EMIT shownChanged();
}

} // namespace lexo
